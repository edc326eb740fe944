/*
 * Windows forms of the system_files helpers, built on access lists and process creation. Folder
 * rights are read back as SDDL text and widened with SetEntriesInAclW. Another owner is set only
 * after the restore privilege is enabled, and counts only once it is read back. The process
 * helpers start copies of the test program itself. Machine Python runs through /bin/sh, started as
 * a Linux program, and hands back its output through a file renamed once complete; file size
 * limits and named pipes are reported as unavailable.
 */
#include <windows.h>
// After windows.h, which they need.
#include <aclapi.h>
#include <sddl.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "tests/support/system_files.h"

namespace lodexa::testing {
namespace {

namespace fs = std::filesystem;

using LocalMemory = std::unique_ptr<void, decltype(&::LocalFree)>;

// The test program's own file, to start copies of it.
std::wstring ThisProgram() {
    wchar_t program[MAX_PATH];
    ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    return program;
}

// Starts `program` (none: the first word of `arguments`) with `arguments` after
// its quoted name; nothing when it cannot start. A Linux program that Wine
// starts comes without a handle to wait on.
std::optional<PROCESS_INFORMATION> StartProcess(const std::wstring& program,
                                                const std::wstring& arguments, DWORD flags) {
    // With a program, its quoted name becomes the first word of the command line, so `arguments`
    // must begin with a space; without one, CreateProcessW takes the program from the first word
    // of `arguments`.
    std::wstring line = program.empty() ? arguments : L"\"" + program + L"\"" + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into the command line, which is why it gets line.data() rather than
    // a constant string.
    if (!::CreateProcessW(program.empty() ? nullptr : program.c_str(), line.data(), nullptr,
                          nullptr, FALSE, flags, nullptr, nullptr, &startup, &process)) {
        return std::nullopt;
    }
    // The caller owns both handles in the result and must close them.
    return process;
}

// Adds an entry that lets `who` (a well-known account) change what is in `folder`.
bool LetWrite(const fs::path& folder, WELL_KNOWN_SID_TYPE who) {
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    if (!::CreateWellKnownSid(who, nullptr, sid, &sidSize)) return false;
    PACL current = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, &current, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    // `current` points into the descriptor, so the descriptor is held until the new list has been
    // built and written.
    LocalMemory heldDescriptor(descriptor, ::LocalFree);
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = FILE_GENERIC_WRITE | FILE_ADD_FILE;
    // GRANT_ACCESS merges these rights with any the list already allows `who`; NO_INHERITANCE
    // keeps the entry off what the folder contains.
    access.grfAccessMode = GRANT_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.ptstrName = reinterpret_cast<LPWSTR>(sid);
    PACL widened = nullptr;
    // A new list is built from `current` plus the entry; the folder keeps its old list until
    // SetNamedSecurityInfoW writes this one.
    if (::SetEntriesInAclW(1, &access, current, &widened) != ERROR_SUCCESS) return false;
    LocalMemory heldAcl(widened, ::LocalFree);
    // SetNamedSecurityInfoW takes a writable name, so the path is copied into a string of its own.
    std::wstring path = folder.native();
    return ::SetNamedSecurityInfoW(path.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                   nullptr, widened, nullptr) == ERROR_SUCCESS;
}

}  // namespace

bool OnlyOwnerMayUse(const fs::path& folder) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    LocalMemory held(descriptor, ::LocalFree);
    wchar_t* text = nullptr;
    if (!::ConvertSecurityDescriptorToStringSecurityDescriptorW(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
        return false;
    }
    LocalMemory heldText(text, ::LocalFree);
    // No entry for anyone but the user ("S-1-5-21-...") and the system.
    const std::wstring acl(text);
    std::size_t entries = 0;
    // Each parenthesised entry is cut out up to its closing bracket. For a list of one entry
    // ending ;;;SY and one naming an S-1-5-21- account, both pass and the count is 2, so the
    // result is true; any account beginning S-1-5-21- passes. A list with no entries, or none at
    // all, gives false.
    for (std::size_t at = acl.find(L'('); at != std::wstring::npos; at = acl.find(L'(', at + 1)) {
        const std::wstring entry = acl.substr(at, acl.find(L')', at) - at);
        const bool known =
            entry.ends_with(L";;;SY") || entry.find(L";;;S-1-5-21-") != std::wstring::npos;
        if (!known) return false;
        ++entries;
    }
    return entries > 0;
}

bool OnlyOwnerMayRead(const fs::path& file) {
    // Files and folders carry access lists of the same form, so one check serves both.
    return OnlyOwnerMayUse(file);
}

bool LetEverybodyWrite(const fs::path& folder) {
    // WinWorldSid is the well-known account for everyone.
    return LetWrite(folder, WinWorldSid);
}

bool LetGroupWrite(const fs::path& folder) {
    // WinBuiltinUsersSid, the machine's Users group, plays the owner's group.
    return LetWrite(folder, WinBuiltinUsersSid);
}

bool HandToAnotherUser(const fs::path& path) {
    // Setting another owner needs the restore privilege, which an ordinary user lacks.
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token)) return false;
    TOKEN_PRIVILEGES privileges{};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    // AdjustTokenPrivileges succeeds even when the token lacks the privilege, setting
    // ERROR_NOT_ALL_ASSIGNED; only a last error of ERROR_SUCCESS shows it was enabled.
    const bool enabled =
        ::LookupPrivilegeValueW(nullptr, L"SeRestorePrivilege", &privileges.Privileges[0].Luid) &&
        ::AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
        ::GetLastError() == ERROR_SUCCESS;
    ::CloseHandle(token);
    if (!enabled) return false;
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD sidSize = sizeof sid;
    // The new owner is the Local Service account.
    if (!::CreateWellKnownSid(WinLocalServiceSid, nullptr, sid, &sidSize)) return false;
    std::wstring native = path.native();
    if (::SetNamedSecurityInfoW(native.data(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, sid,
                                nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // Wine answers yes and keeps the owner: only an owner read back counts.
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(native.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    LocalMemory held(descriptor, ::LocalFree);
    // `owner` points into the descriptor, which `held` keeps alive until the comparison is done.
    return ::EqualSid(owner, sid);
}

bool MakePipe(const fs::path&) {
    // Windows keeps its pipes apart from the file system: none can take a file's name.
    return false;
}

// Windows limits no process's file size.
bool LimitFileSize(std::uintmax_t) {
    return false;
}

void LiftFileSizeLimit() {}

std::chrono::nanoseconds ThreadCpuTime() {
    FILETIME created{}, ended{}, kernel{}, user{};
    ::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user);
    // FILETIME splits a 64-bit count into two halves; a high part of 0 and a low part of
    // 10,000,000 is 10,000,000 ticks, which times 100 gives one second.
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    // In units of 100 ns.
    return std::chrono::nanoseconds((ticks(kernel) + ticks(user)) * 100);
}

int EndedProcess() {
    // A copy that only lists tests, with a filter that excludes all of them, so it ends at once.
    const auto process =
        StartProcess(ThisProgram(), L" --gtest_list_tests --gtest_filter=-*", CREATE_NO_WINDOW);
    // 0 when no copy starts.
    if (!process) return 0;
    ::WaitForSingleObject(process->hProcess, INFINITE);
    ::CloseHandle(process->hThread);
    ::CloseHandle(process->hProcess);
    // The id stays readable after the handles close; once no handle is left, Windows may give the
    // id to a new process.
    return static_cast<int>(process->dwProcessId);
}

int RunningProcess() {
    // A suspended copy of the test program, ended when the test program ends.
    static const PROCESS_INFORMATION running = [] {
        const auto process = StartProcess(ThisProgram(), L"", CREATE_SUSPENDED | CREATE_NO_WINDOW);
        if (!process) return PROCESS_INFORMATION{};
        // Without this, the suspended copy would outlive the test program.
        std::atexit([] { ::TerminateProcess(running.hProcess, 0); });
        return *process;
    }();
    return static_cast<int>(running.dwProcessId);
}

std::string RunMachinePython(const std::string& script, const std::string& file) {
    // Python writes to the .part name and mv renames it only once Python has finished, so the .out
    // file's existence means it is complete.
    const std::string output = file + ".out";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + file + "' >'" + output +
                                ".part' 2>&1; mv '" + output + ".part' '" + output + "'";
    const auto process = StartProcess(
        L"", L"/bin/sh -c \"" + std::wstring(command.begin(), command.end()) + L"\"", 0);
    if (!process) return "the machine's shell did not start";
    ::CloseHandle(process->hThread);
    ::CloseHandle(process->hProcess);
    // Polls every 50 ms for up to two minutes; if the file never appears, the stream fails to open
    // and the result is empty.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!fs::exists(output) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(output, std::ios::binary);
    std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // Removed so that a later run on the same file cannot read this output.
    fs::remove(output);
    return printed;
}

}  // namespace lodexa::testing
