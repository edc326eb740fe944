#pragma once
// Reads the skin file. Its path lies in a folder others may write: a pipe or a
// device under that name must neither block the program nor flood it, and a
// file someone else left there is not ours to apply, so only a regular file
// of the user is read.

#include <QByteArray>

#include <optional>

namespace lodexa {

// Far above any skin; a larger file is no skin and is not read into memory.
inline constexpr qsizetype kMaxSkinFileSize = 1 << 20;

// The file's bytes; none when it is no regular file of the user, is larger
// than kMaxSkinFileSize or cannot be read.
std::optional<QByteArray> ReadSkinFile(const char* path);

// Up to `size` bytes through `read(into, count)`, which gives how many it read,
// 0 at the end, or a negative number when reading failed.
template <typename Read>
std::optional<QByteArray> ReadBytes(qsizetype size, Read read) {
    QByteArray bytes(size, Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qsizetype got = read(bytes.data() + done, bytes.size() - done);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

}  // namespace lodexa
