#include <windows.h>

#include "platform/working_set.h"

namespace lodexa {

void TrimWorkingSet() {
    // Both sizes -1: the system takes out of the working set every page it can.
    ::SetProcessWorkingSetSize(::GetCurrentProcess(), static_cast<SIZE_T>(-1),
                               static_cast<SIZE_T>(-1));
}

}  // namespace lodexa
