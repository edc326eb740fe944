#include "app/skin_setup.h"

#include <QDir>

#include <system_error>

#include "app/skin_catalog.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/private_folder.h"
#include "platform/utf8_path.h"

namespace lodexa {

std::filesystem::path PrivateLibraryFolder() {
    const auto data = PrivateDataFolder();
    return data.empty() ? data : data / "lib";
}

void InstallSkinEngine(const std::filesystem::path& folder) {
    const auto target = folder / kSkinEngineFileName;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) return;
    if (!MakePrivateFolder(folder)) {
        LogNote(LogRoom::Skin,
                "the engine is not installed: " + folder.string() + " is not a private folder");
        return;
    }
    // Written beside and renamed when complete, so a half-written library is
    // never found under the engine's name.
    if (const std::error_code failed = ReplaceFileWith(target, SkinEngineLibraryBytes())) {
        LogNote(LogRoom::Skin,
                "the engine could not be written to " + target.string() + ": " + failed.message());
    }
}

std::string SkinPath(std::string_view tempFolder) {
    std::string path(tempFolder);
    if (!path.ends_with('/')) path += '/';
    return path + "1.she";
}

std::string SkinPath() {
    // UTF-8, as every path the program hands on.
    return SkinPath(QDir::tempPath().toStdString());
}

void ApplySkin(int number, const std::string& skinPath, const SkinAttach& attach) {
    const auto bytes = SkinFileBytes(number);
    // The skin path lies in a folder others may write. A link planted under
    // its name must not make the program overwrite another file of the user,
    // and a pipe must not block it.
    if (!bytes.empty()) {
        WritableFile file = OpenOwnFile(PathFromUtf8(skinPath));
        if (!file.IsOpen() || file.Write(bytes)) {
            LogNote(LogRoom::Skin, "the skin file " + skinPath + " could not be written");
        }
    }
    attach(skinPath.c_str(), "");
}

}  // namespace lodexa
