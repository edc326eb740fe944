/*
 * The C runtime here takes file names as UTF-8, so paths pass through unchanged.
 */
#include "platform/c_runtime_path.h"

namespace lodexa {

std::string CRuntimePath(const std::string& utf8) {
    return utf8;
}

}  // namespace lodexa
