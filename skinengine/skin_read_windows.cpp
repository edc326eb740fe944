/*
 * Reads the skin file on Windows, but only if it is a disk file no larger than kMaxSkinFileSize
 * and owned by the process's user or, in one case, by Administrators. ReadSkinFile turns the UTF-8
 * path into a wide one and opens the file. ReadRegularFile checks the handle's type, size and
 * owner through IsOwnFile, which compares the owner with the SIDs that TokenPart fetches from the
 * process token. It then reads through ReadBytes, and the handle is closed once that returns.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <memory>
#include <string>
#include <vector>

#include "skinengine/skin_read.h"

namespace lodexa {
namespace {

// The path is UTF-8, as every path the program hands on.
std::wstring WidePath(const char* path) {
    // With length -1 the count includes the terminator; invalid UTF-8 gives 0, and "" gives 1,
    // which becomes an empty string after pop_back, so either way ReadSkinFile returns nothing.
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), size);
    wide.pop_back();
    return wide;
}

// The first call only reports the needed size; any failure yields an empty buffer, which callers
// treat as no SID.
std::vector<BYTE> TokenPart(TOKEN_INFORMATION_CLASS part) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    ::GetTokenInformation(token, part, nullptr, 0, &size);
    std::vector<BYTE> bytes(size);
    if (size == 0 || !::GetTokenInformation(token, part, bytes.data(), size, &size)) bytes.clear();
    ::CloseHandle(token);
    return bytes;
}

// The file belongs to the process's user, or to the Administrators group
// where the system gives that group what the process creates.
bool IsOwnFile(HANDLE file) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    // Frees the descriptor on every return; `owner` points into it, so it must outlive the
    // EqualSid calls.
    std::unique_ptr<void, decltype(&::LocalFree)> held(descriptor, ::LocalFree);
    const std::vector<BYTE> user = TokenPart(TokenUser);
    const std::vector<BYTE> creator = TokenPart(TokenOwner);
    // The SID points into `creator`'s buffer and is valid only while that vector lives.
    PSID creatorSid =
        creator.empty() ? nullptr : reinterpret_cast<const TOKEN_OWNER*>(creator.data())->Owner;
    return (!user.empty() &&
            ::EqualSid(owner, reinterpret_cast<const TOKEN_USER*>(user.data())->User.Sid)) ||
           (creatorSid != nullptr && ::IsWellKnownSid(creatorSid, WinBuiltinAdministratorsSid) &&
            ::EqualSid(owner, creatorSid));
}

std::optional<QByteArray> ReadRegularFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info{};
    // GetFileType rejects pipes and devices first; nFileSizeHigh nonzero means 4 GiB or more; the
    // ownership query comes last.
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || info.nFileSizeHigh != 0 ||
        info.nFileSizeLow > kMaxSkinFileSize || !IsOwnFile(file)) {
        return std::nullopt;
    }
    // Reads at most the size taken here; if the file shrinks meanwhile, ReadBytes stops at the 0
    // that ReadFile returns.
    return ReadBytes(static_cast<qsizetype>(info.nFileSizeLow),
                     [file](char* into, qsizetype count) {
                         DWORD got = 0;
                         if (!::ReadFile(file, into, static_cast<DWORD>(count), &got, nullptr))
                             return qsizetype{-1};
                         return static_cast<qsizetype>(got);
                     });
}

}  // namespace

std::optional<QByteArray> ReadSkinFile(const char* path) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) return std::nullopt;
    HANDLE file =
        ::CreateFileW(wide.c_str(), GENERIC_READ | READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    auto bytes = ReadRegularFile(file);
    ::CloseHandle(file);
    return bytes;
}

}  // namespace lodexa
