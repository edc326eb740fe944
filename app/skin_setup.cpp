#include "app/skin_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <span>
#include <system_error>

#include "app/skin_catalog.h"
#include "platform/private_folder.h"

namespace lodexa {
namespace {

bool WriteAll(int fd, std::span<const unsigned char> bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Written under a temporary name and renamed when complete, so a half-written
// library is never found under the engine's name.
void WriteLibrary(const std::filesystem::path& target, std::span<const unsigned char> bytes) {
    std::string temporary = target.string() + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    const bool written = WriteAll(fd, bytes);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
    }
}

// The skin path lies in a folder others may write. A link planted under its
// name must not make the program overwrite another file of the user, and a
// pipe must not block it: only a regular file of the user with no other name
// is written.
void WriteSkinFile(const std::string& path, std::span<const unsigned char> bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        info.st_nlink == 1 && ::ftruncate(fd, 0) == 0) {
        WriteAll(fd, bytes);
    }
    ::close(fd);
}

}  // namespace

std::filesystem::path PrivateLibraryFolder() {
    const auto data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return {};
    return std::filesystem::path(QFile::encodeName(data).toStdString()) / "lodexa" / "lib";
}

void InstallSkinEngine(const std::filesystem::path& folder) {
    const auto target = folder / kSkinEngineFileName;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) return;
    if (!MakePrivateFolder(folder)) return;
    WriteLibrary(target, SkinEngineLibraryBytes());
}

std::string SkinPath(std::string_view tempFolder) {
    std::string path(tempFolder);
    if (!path.ends_with('/')) path += '/';
    return path + "1.she";
}

std::string SkinPath() {
    return SkinPath(QFile::encodeName(QDir::tempPath()).toStdString());
}

void ApplySkin(int number, const std::string& skinPath, const SkinAttach& attach) {
    const auto bytes = SkinFileBytes(number);
    if (!bytes.empty()) WriteSkinFile(skinPath, bytes);
    attach(skinPath.c_str(), "");
}

}  // namespace lodexa
