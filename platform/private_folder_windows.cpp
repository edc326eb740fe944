/*
 * The folder is checked through a handle opened on the folder itself, and its access list is
 * tested with OnlyUserMayChange. Creation turns the SDDL string from PrivateFolderDescriptor into
 * a security descriptor and creates the folder with it.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <memory>
#include <system_error>

#include "platform/private_folder.h"
#include "platform/windows_security.h"

namespace lodexa {

bool IsPrivateFolder(const std::filesystem::path& folder) {
    // Opens the folder itself, never what a link or junction in its place points to.
    HANDLE handle = ::CreateFileW(
        folder.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    // A folder that cannot be opened, including a missing one, is not private.
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool isFolder = ::GetFileInformationByHandle(handle, &info) &&
                          (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                          (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    // The access list is consulted only for a real folder that is not a reparse point.
    const bool isPrivate = isFolder && OnlyUserMayChange(handle);
    ::CloseHandle(handle);
    return isPrivate;
}

bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // If the string does not convert, the function returns false without creating the folder,
    // although missing parents may already exist.
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            PrivateFolderDescriptor().c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        return false;
    }
    std::unique_ptr<void, decltype(&::LocalFree)> held(descriptor, ::LocalFree);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    ::CreateDirectoryW(folder.c_str(), &attributes);
    // The result of CreateDirectoryW is ignored: an existing folder keeps its own access list and
    // is judged as it is found.
    return IsPrivateFolder(folder);
}

}  // namespace lodexa
