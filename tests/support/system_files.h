#pragma once
// What the tests do to files, folders and processes in each system's own
// terms: a folder's rights, a file handed to another user, a pipe, a process
// that has ended. One twin for each system, chosen at build time.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

namespace lodexa::testing {

// Only the owner may use the folder: mode 0700; on Windows an access list of
// the user and the system alone, nothing inherited.
bool OnlyOwnerMayUse(const std::filesystem::path& folder);

// Only the owner may read or change the file: mode 0600; on Windows an access
// list of the user and the system alone.
bool OnlyOwnerMayRead(const std::filesystem::path& file);

// Lets everybody, or the owner's group (on Windows: the machine's users),
// write into `folder` (or the file of that name); false when this system cannot.
bool LetEverybodyWrite(const std::filesystem::path& folder);
bool LetGroupWrite(const std::filesystem::path& folder);

// Gives `path` to another user; false when this process may not.
bool HandToAnotherUser(const std::filesystem::path& path);

// Makes a named pipe at `path`; false where the file system has none.
bool MakePipe(const std::filesystem::path& path);

// From now on no file of this process may grow past `bytes`, as if the disk
// were full, until LiftFileSizeLimit; false where this system has no such limit.
bool LimitFileSize(std::uintmax_t bytes);
void LiftFileSizeLimit();

// The processor time the calling thread has used so far.
std::chrono::nanoseconds ThreadCpuTime();

// The number of a process that has just ended.
int EndedProcess();

// The number of another process that runs while the test does.
int RunningProcess();

// Runs the build machine's Python, /usr/bin/python3, on `script` with `file`
// (named relative to the working folder) and returns what it printed. Under
// Wine, which starts the machine's own programs in the same working folder but
// cannot wait for them, the output goes through a file that is complete once
// it has its name.
std::string RunMachinePython(const std::string& script, const std::string& file);

}  // namespace lodexa::testing
