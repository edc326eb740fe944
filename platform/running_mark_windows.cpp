#include <windows.h>

#include "platform/running_mark.h"

namespace lodexa {

void MarkProgramRunning() {
    // The system removes a named mutex when its last handle closes: this one
    // stays open until the process ends, however it ends.
    ::CreateMutexW(nullptr, FALSE, L"Local\\io.lodexa.Lodexa");
}

}  // namespace lodexa
