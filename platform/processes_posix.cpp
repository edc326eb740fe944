/*
 * Gets this process's number and probes another process with signal 0, which delivers nothing.
 * Only ESRCH means no such process exists.
 */
#include "platform/processes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace lodexa {

int OwnProcessId() {
    return static_cast<int>(::getpid());
}

bool ProcessRuns(int pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

}  // namespace lodexa
