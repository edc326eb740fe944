#pragma once
// A page a walk tries again later, as the journal keeps it: its result page
// number or work-list row, and the tries of it that failed and counted.

#include <cstdint>

namespace lodexa {

struct WaitingPage {
    std::int32_t page = 0;
    int tries = 0;

    bool operator==(const WaitingPage&) const = default;
};

}  // namespace lodexa
