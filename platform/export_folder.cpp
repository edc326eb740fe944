/*
 * Picks the first folder in which files may be created from the program's folder, Documents and
 * the home folder, taken in that order.
 */
#include "platform/export_folder.h"

#include <QDir>
#include <QStandardPaths>

#include "platform/folder_access.h"
#include "platform/program_folder.h"
#include "platform/utf8_path.h"

namespace lodexa {

std::string InitialExportFolder() {
    return FirstWritableFolder(
        {ProgramFolder(),
         QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString(),
         QDir::homePath().toStdString()});
}

std::string FirstWritableFolder(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        if (!folder.empty() && MayCreateFilesIn(PathFromUtf8(folder))) return folder;
    }
    // When none is writable, the last candidate is returned anyway; an empty list gives an empty
    // string.
    return folders.empty() ? std::string() : folders.back();
}

}  // namespace lodexa
