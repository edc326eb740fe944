// The engine's one entry point: gives every window and control of the running
// application the look of a skin file.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QStyle>
#include <QStyleFactory>

#include <memory>
#include <optional>

#include "skinengine/skin_file.h"

namespace lodexa {
namespace {

// Far above any skin; a larger file is no skin and is not read into memory.
constexpr qsizetype kMaxSkinFileSize = 1 << 20;

std::optional<QByteArray> ReadRegularFile(int fd) {
    struct stat info {};
    // A file someone else left at the shared skin path is not ours to apply.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_size > kMaxSkinFileSize) {
        return std::nullopt;
    }
    QByteArray bytes(static_cast<qsizetype>(info.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const auto got = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

// The skin path lies in a folder others may write: a pipe or a device under
// that name must neither block the program nor flood it, so only a regular
// file is read.
std::optional<QByteArray> ReadSkinFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    auto bytes = ReadRegularFile(fd);
    ::close(fd);
    return bytes;
}

}  // namespace
}  // namespace lodexa

// Returns 1 when the skin was applied, 0 when there is no application or the
// file is missing, unreadable or damaged; then the look stays as it was. The
// second argument is reserved.
extern "C" __attribute__((visibility("default"))) int SkinH_AttachEx(const char* skinPath,
                                                                     const char* /*reserved*/) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (skinPath == nullptr || application == nullptr) return 0;
    const auto bytes = lodexa::ReadSkinFile(skinPath);
    if (!bytes) return 0;
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!fusion) return 0;
    const auto skin = lodexa::ParseSkin(*bytes, fusion->standardPalette());
    if (!skin) return 0;

    // The style first: switching styles resets the palette.
    QApplication::setStyle(fusion.release());
    QApplication::setPalette(skin->palette);
    if (skin->font) QApplication::setFont(*skin->font);
    application->setStyleSheet(skin->styleSheet);
    return 1;
}
