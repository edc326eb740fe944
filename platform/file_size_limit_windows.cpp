#include "platform/file_size_limit.h"

namespace lodexa {

void TreatFileSizeLimitAsWriteFailure() {
    // Windows has no file-size limit that ends a process: nothing to do.
}

}  // namespace lodexa
