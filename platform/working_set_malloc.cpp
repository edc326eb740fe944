/*
 * Asks glibc to return free heap memory, keeping no padding.
 */
#include "platform/working_set.h"

#include <malloc.h>

namespace lodexa {

void TrimWorkingSet() {
    malloc_trim(0);
}

}  // namespace lodexa
