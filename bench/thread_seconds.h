#pragma once
// The CPU time the calling thread has used, for benchmarks that time the
// window's thread alone.

#include <ctime>

namespace lodexa {

inline double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace lodexa
