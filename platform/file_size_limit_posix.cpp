#include "platform/file_size_limit.h"

#include <csignal>

namespace lodexa {

void TreatFileSizeLimitAsWriteFailure() {
    // Ignored, SIGXFSZ leaves the write to fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace lodexa
