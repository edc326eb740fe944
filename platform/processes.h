#pragma once
// Which copies of the program run, by process number.

namespace lodexa {

// The number of the running program's own process.
int OwnProcessId();

// False only when no process of that number runs; one that this user may not
// signal still runs.
bool ProcessRuns(int pid);

}  // namespace lodexa
