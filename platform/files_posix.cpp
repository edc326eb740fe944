/*
 * Carries out the file operations with POSIX calls. Each failing call's errno becomes a
 * std::error_code in the generic category, and every descriptor opened here has close-on-exec set.
 * WritableFile holds a plain descriptor, -1 when closed, which the creating functions hand to it
 * and Close resets.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace lodexa {
namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

}  // namespace

std::error_code WritableFile::Write(std::string_view bytes) {
    if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    // write may take fewer bytes than asked: the loop resumes after those taken, and a call
    // interrupted by a signal is made again.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return LastError();
        if (written == 0) return std::make_error_code(std::errc::no_space_on_device);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return {};
}

std::error_code WritableFile::Sync() {
    if (fd_ < 0) return std::make_error_code(std::errc::bad_file_descriptor);
    return ::fsync(fd_) == 0 ? std::error_code() : LastError();
}

std::error_code WritableFile::Close() {
    if (fd_ < 0) return {};
    // fd_ is -1 even when close fails, so a second Close or the destructor does nothing.
    return ::close(std::exchange(fd_, -1)) == 0 ? std::error_code() : LastError();
}

void WritableFile::SetPermissions(unsigned mode) {
    if (fd_ >= 0) ::fchmod(fd_, static_cast<mode_t>(mode & 07777));
}

WritableFile CreateNewFile(const std::filesystem::path& path, unsigned mode,
                           std::error_code& error) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
    error = fd < 0 ? LastError() : std::error_code();
    return WritableFile(fd);
}

WritableFile CreateFileBeside(const std::filesystem::path& target, std::filesystem::path& path,
                              std::error_code& error) {
    std::string name = target.string() + ".XXXXXX";
    // mkostemp replaces the six trailing X with characters that give a name no file has and
    // creates it with mode 0600; for target a/out.csv the name is a/out.csv, a dot and six such
    // characters.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    error = fd < 0 ? LastError() : std::error_code();
    path = fd < 0 ? std::filesystem::path() : std::filesystem::path(name);
    return WritableFile(fd);
}

WritableFile OpenOwnFile(const std::filesystem::path& path) {
    // O_NOFOLLOW refuses a link at `path`, and O_NONBLOCK makes opening a pipe with no reader fail
    // at once instead of waiting.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) return {};
    WritableFile file(fd);
    struct stat info {};
    // The checks run on the open descriptor, not the name, so the file checked is the one
    // truncated; truncation comes last, so a refused file keeps its content, and `file` closes the
    // descriptor on the early return.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_nlink != 1 || ::ftruncate(fd, 0) != 0) {
        return {};
    }
    return file;
}

std::error_code RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? std::error_code() : LastError();
}

std::error_code RemoveFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return {};
    return LastError();
}

void SyncFolder(const std::filesystem::path& folder) {
    // An empty folder stands for the current one.
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::error_code WriteRefusal(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return ::access(path.c_str(), W_OK) == 0 ? std::error_code() : LastError();
}

std::optional<unsigned> RegularFilePermissions(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<unsigned>(info.st_mode & 07777);
}

}  // namespace lodexa
