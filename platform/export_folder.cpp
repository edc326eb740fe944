#include "platform/export_folder.h"

#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <filesystem>

#include "platform/program_folder.h"

namespace lodexa {

std::string InitialExportFolder() {
    return FirstWritableFolder(
        {ProgramFolder(),
         QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
         QDir::homePath().toStdString()});
}

std::string FirstWritableFolder(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        std::error_code error;
        if (!folder.empty() && std::filesystem::is_directory(folder, error) &&
            ::access(folder.c_str(), W_OK | X_OK) == 0) {
            return folder;
        }
    }
    return folders.empty() ? std::string() : folders.back();
}

}  // namespace lodexa
