#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

#include <random>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/windows_errors.h"
#include "platform/windows_security.h"

namespace lodexa {
namespace {

// A file's descriptor is the C runtime's number for its handle, so that the
// class keeps one form on every system.
HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
}

int DescriptorOf(HANDLE handle, std::error_code& error) {
    if (handle == INVALID_HANDLE_VALUE) {
        error = LastWindowsError();
        return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), 0);
    if (fd < 0) {
        error = std::make_error_code(std::errc::too_many_files_open);
        ::CloseHandle(handle);
        return -1;
    }
    error.clear();
    return fd;
}

// Readers may look at a file being written, and it may be renamed or removed meanwhile.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// `ownerOnly`: the file gets an access list of the user and the system alone,
// the counterpart of a mode that gives nothing to the group and others.
HANDLE CreateNew(const std::filesystem::path& path, bool ownerOnly = false) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    if (ownerOnly &&
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(
            PrivateFolderDescriptor().c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        attributes.lpSecurityDescriptor = descriptor;
    }
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, &attributes, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (descriptor != nullptr) ::LocalFree(descriptor);
    return handle;
}

}  // namespace

std::error_code WritableFile::Write(std::string_view bytes) {
    if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    while (!bytes.empty()) {
        const DWORD size = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(HandleOf(fd_), bytes.data(), size, &written, nullptr)) {
            return LastWindowsError();
        }
        if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
        bytes.remove_prefix(written);
    }
    return {};
}

std::error_code WritableFile::Sync() {
    if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    return ::FlushFileBuffers(HandleOf(fd_)) ? std::error_code() : LastWindowsError();
}

std::error_code WritableFile::Close() {
    if (fd_ < 0) return {};
    return ::_close(std::exchange(fd_, -1)) == 0 ? std::error_code()
                                                 : std::make_error_code(std::errc::io_error);
}

void WritableFile::SetPermissions(unsigned mode) {
    // A Windows file has one permission bit of its own: whether it may be written.
    if (fd_ < 0 || (mode & 0200) != 0) return;
    FILE_BASIC_INFO info{};
    if (::GetFileInformationByHandleEx(HandleOf(fd_), FileBasicInfo, &info, sizeof info)) {
        info.FileAttributes |= FILE_ATTRIBUTE_READONLY;
        ::SetFileInformationByHandle(HandleOf(fd_), FileBasicInfo, &info, sizeof info);
    }
}

WritableFile CreateNewFile(const std::filesystem::path& path, unsigned mode,
                           std::error_code& error) {
    WritableFile file(DescriptorOf(CreateNew(path, (mode & 077) == 0), error));
    file.SetPermissions(mode);
    return file;
}

WritableFile CreateFileBeside(const std::filesystem::path& target, std::filesystem::path& path,
                              std::error_code& error) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string ending = ".";
        for (int letter = 0; letter < 6; ++letter)
            ending += kLetters[random() % (sizeof kLetters - 1)];
        path = target;
        path += ending;
        WritableFile file(DescriptorOf(CreateNew(path), error));
        if (file.IsOpen()) return file;
        if (error != std::errc::file_exists) break;
    }
    path.clear();
    return {};
}

WritableFile OpenOwnFile(const std::filesystem::path& path) {
    // The link itself is opened, never what it points to.
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE | READ_CONTROL, FILE_SHARE_READ,
                                  nullptr, OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    std::error_code error;
    WritableFile file(DescriptorOf(handle, error));
    if (!file.IsOpen()) return {};
    BY_HANDLE_FILE_INFORMATION info{};
    FILE_END_OF_FILE_INFO empty{};
    if (::GetFileType(handle) != FILE_TYPE_DISK || !::GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        info.nNumberOfLinks != 1 || !OnlyUserMayChange(handle) ||
        !::SetFileInformationByHandle(handle, FileEndOfFileInfo, &empty, sizeof empty)) {
        return {};
    }
    return file;
}

std::error_code RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    // Write-through: the rename has reached the disk when the call returns.
    return ::MoveFileExW(from.c_str(), to.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
               ? std::error_code()
               : LastWindowsError();
}

std::error_code RemoveFile(const std::filesystem::path& path) {
    if (::DeleteFileW(path.c_str())) return {};
    const std::error_code error = LastWindowsError();
    return error == std::errc::no_such_file_or_directory ? std::error_code() : error;
}

void SyncFolder(const std::filesystem::path&) {
    // Nothing to do: RenameFile writes through, and removals need not last.
}

std::error_code WriteRefusal(const std::filesystem::path& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {};
    }
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        return std::make_error_code(std::errc::permission_denied);
    }
    // Opened as a writer would open it: a file another program holds without
    // sharing it, as an open workbook is held, refuses here with the reason.
    HANDLE handle = ::CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return LastWindowsError();
    ::CloseHandle(handle);
    return {};
}

std::optional<unsigned> RegularFilePermissions(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) return std::nullopt;
    return static_cast<unsigned>(status.permissions()) & 07777;
}

}  // namespace lodexa
