#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "skinengine/skin_read.h"

namespace lodexa {
namespace {

std::optional<QByteArray> ReadRegularFile(int fd) {
    struct stat info {};
    // A file someone else left at the shared skin path is not ours to apply.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_size > kMaxSkinFileSize) {
        return std::nullopt;
    }
    return ReadBytes(static_cast<qsizetype>(info.st_size), [fd](char* into, qsizetype count) {
        return static_cast<qsizetype>(::read(fd, into, static_cast<size_t>(count)));
    });
}

}  // namespace

std::optional<QByteArray> ReadSkinFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    auto bytes = ReadRegularFile(fd);
    ::close(fd);
    return bytes;
}

}  // namespace lodexa
