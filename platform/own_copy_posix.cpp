/*
 * Opens the path without following a final link and judges the open descriptor: its type, link
 * count, owner, group and other write bits, size, and then its content. Each check goes through
 * one descriptor, so all of them see the same file.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/own_copy.h"

namespace lodexa {
namespace {

std::optional<CopyFault> CheckOpenFile(int fd, std::span<const unsigned char> bytes) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return CopyFault::Unreadable;
    if (!S_ISREG(info.st_mode)) return CopyFault::NotAFile;
    // More than one link count means the same content can also be reached and changed by another
    // name.
    if (info.st_nlink != 1) return CopyFault::Link;
    if (info.st_uid != ::geteuid()) return CopyFault::OtherOwner;
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return CopyFault::WritableByOthers;
    // Comparing the size first rejects a longer or shorter file without reading it.
    if (static_cast<std::size_t>(info.st_size) != bytes.size()) return CopyFault::Differs;
    std::array<unsigned char, 65536> buffer;
    while (!bytes.empty()) {
        const ssize_t got = ::read(fd, buffer.data(), std::min(buffer.size(), bytes.size()));
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return CopyFault::Unreadable;
        const auto size = static_cast<std::size_t>(got);
        // Reading zero bytes before every expected byte has matched counts as Differs, for example
        // when the file shrank after fstat.
        if (size == 0 || !std::equal(buffer.begin(), buffer.begin() + got, bytes.begin())) {
            return CopyFault::Differs;
        }
        bytes = bytes.subspan(size);
    }
    return std::nullopt;
}

}  // namespace

std::optional<CopyFault> CheckOwnCopy(const std::filesystem::path& path,
                                      std::span<const unsigned char> bytes) {
    // O_NOFOLLOW makes a final link fail with ELOOP, which is mapped to Link. O_NONBLOCK keeps the
    // open from waiting on a pipe.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return CopyFault::Missing;
        return errno == ELOOP ? CopyFault::Link : CopyFault::Unreadable;
    }
    const auto fault = CheckOpenFile(fd, bytes);
    ::close(fd);
    return fault;
}

}  // namespace lodexa
