/*
 * POSIX forms of the system_files helpers. Permission checks read the mode with stat, permission
 * changes go through std::filesystem, and the file-size limit lowers RLIMIT_FSIZE and later puts
 * back the limits it saved. The process helpers fork a child or take the parent, and machine
 * Python runs through popen.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "tests/support/system_files.h"

namespace lodexa::testing {

namespace fs = std::filesystem;

bool OnlyOwnerMayUse(const fs::path& folder) {
    struct stat info {};
    // Masking with 07777 keeps the setuid, setgid and sticky bits, so a folder with any of them
    // set fails the check; the file check below masks only the permission bits.
    return ::stat(folder.c_str(), &info) == 0 && (info.st_mode & 07777) == 0700;
}

bool OnlyOwnerMayRead(const fs::path& file) {
    struct stat info {};
    return ::stat(file.c_str(), &info) == 0 && (info.st_mode & 0777) == 0600;
}

bool LetEverybodyWrite(const fs::path& folder) {
    // perms::all replaces the whole mode with 0777, so read and search are granted to everyone
    // along with write.
    fs::permissions(folder, fs::perms::all);
    return true;
}

bool LetGroupWrite(const fs::path& folder) {
    fs::permissions(folder, fs::perms::group_write, fs::perm_options::add);
    return true;
}

bool HandToAnotherUser(const fs::path& path) {
    // Only root may change a file's owner, so any other user gets false without a chown being
    // tried.
    return ::geteuid() == 0 && ::chown(path.c_str(), 65534, 65534) == 0;
}

bool MakePipe(const fs::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

namespace {
// The limits LimitFileSize found, which LiftFileSizeLimit puts back; only the soft limit is
// lowered, so raising it again needs no privilege.
rlimit unlimited{};
}  // namespace

bool LimitFileSize(std::uintmax_t bytes) {
    // A write past the limit fails with EFBIG instead of ending the process.
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    rlimit limited = unlimited;
    limited.rlim_cur = static_cast<rlim_t>(bytes);
    return ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
}

void LiftFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
}

std::chrono::nanoseconds ThreadCpuTime() {
    timespec used{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

int EndedProcess() {
    pid_t child = ::fork();
    // The child leaves with _exit, running none of the test program's exit handlers; waitpid reaps
    // it, so the number returned is free.
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<int>(child);
}

int RunningProcess() {
    // The parent, which started this process.
    return static_cast<int>(::getppid());
}

std::string RunMachinePython(const std::string& script, const std::string& file) {
    std::string command = "/usr/bin/python3 " + script + " '" + file + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string output;
    char buffer[4096];
    // fread returns 0 at the end of the output or on an error, ending the loop; pclose runs when
    // `pipe` leaves scope and waits for the command.
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get())) {
        output.append(buffer, read);
    }
    return output;
}

}  // namespace lodexa::testing
