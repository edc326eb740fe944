/*
 * Opens the path itself rather than what a reparse point leads to, then checks the handle: disk
 * file type, no reparse point, one link, not a folder, owned by the user, an access list that lets
 * only the user change it, the size, and then the content in 64 KiB reads.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/own_copy.h"
#include "platform/windows_security.h"

namespace lodexa {
namespace {

// Reads the owner SID. A failure to read it counts as not owned and becomes OtherOwner.
bool OwnedByUser(HANDLE file) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS) {
        return false;
    }
    // The owner SID points into the descriptor, so the descriptor is freed only after IsOwnSid has
    // returned.
    std::unique_ptr<void, decltype(&::LocalFree)> held(descriptor, ::LocalFree);
    return IsOwnSid(owner);
}

std::optional<CopyFault> CheckOpenFile(HANDLE file, std::span<const unsigned char> bytes) {
    BY_HANDLE_FILE_INFORMATION info{};
    // A pipe or console handle is of another type and is rejected before its information is read.
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info)) {
        return CopyFault::NotAFile;
    }
    // Reparse points are tested before the folder attribute, so a junction, which is also a
    // folder, is reported as Link.
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks != 1) {
        return CopyFault::Link;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return CopyFault::NotAFile;
    if (!OwnedByUser(file)) return CopyFault::OtherOwner;
    if (!OnlyUserMayChange(file)) return CopyFault::WritableByOthers;
    // The two 32-bit halves are joined: a high part of 1 and a low part of 0 give 4294967296.
    const auto size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size != bytes.size()) return CopyFault::Differs;
    std::array<unsigned char, 65536> buffer;
    while (!bytes.empty()) {
        DWORD got = 0;
        const auto wanted = static_cast<DWORD>(std::min(buffer.size(), bytes.size()));
        if (!::ReadFile(file, buffer.data(), wanted, &got, nullptr)) return CopyFault::Unreadable;
        // Zero bytes read before the expected end counts as Differs.
        if (got == 0 || !std::equal(buffer.begin(), buffer.begin() + got, bytes.begin())) {
            return CopyFault::Differs;
        }
        bytes = bytes.subspan(got);
    }
    return std::nullopt;
}

}  // namespace

std::optional<CopyFault> CheckOwnCopy(const std::filesystem::path& path,
                                      std::span<const unsigned char> bytes) {
    // The link or junction itself is opened, never what it points to; a
    // folder opens only with backup semantics.
    HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | READ_CONTROL,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // Because write sharing is left out of the open, the open fails while a writer holds the file
    // and becomes Unreadable. A file or path that is not found becomes Missing.
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                   ? CopyFault::Missing
                   : CopyFault::Unreadable;
    }
    const auto fault = CheckOpenFile(file, bytes);
    ::CloseHandle(file);
    return fault;
}

}  // namespace lodexa
