#include <windows.h>

#include "platform/processes.h"

namespace lodexa {

int OwnProcessId() {
    return static_cast<int>(::GetCurrentProcessId());
}

bool ProcessRuns(int pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                   static_cast<DWORD>(pid));
    // Only a number no process has is refused as invalid; one of another
    // user's processes is refused access and still runs.
    if (process == nullptr) return ::GetLastError() != ERROR_INVALID_PARAMETER;
    // An ended process keeps its number while anyone holds it open.
    const bool runs = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return runs;
}

}  // namespace lodexa
