/*
 * Keeps the export folder under one settings key, opening the settings afresh on each read or
 * write through the caller's opener.
 */
#include "session/program_settings.h"

namespace lodexa {
namespace {
const QString kExportFolderKey = QStringLiteral("export/folder");
}  // namespace

std::unique_ptr<QSettings> OpenProgramSettings() {
    return std::make_unique<QSettings>(QStringLiteral("Lodexa"), QStringLiteral("Lodexa"));
}

std::string RememberedExportFolder(const OpenSettings& open) {
    // With no opener nothing is remembered, so the folder reads as empty.
    if (!open) return std::string();
    return open()->value(kExportFolderKey).toString().toStdString();
}

void RememberExportFolder(const OpenSettings& open, const std::string& folder) {
    if (open) open()->setValue(kExportFolderKey, QString::fromStdString(folder));
}

}  // namespace lodexa
