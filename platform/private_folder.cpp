/*
 * Builds the program's own folder under Qt's generic data location. The path is empty when Qt
 * names no such location.
 */
#include "platform/private_folder.h"

#include <QStandardPaths>

namespace lodexa {

std::filesystem::path PrivateDataFolder() {
    const auto data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty()) return {};
    return std::filesystem::path(data.toStdU16String()) / "lodexa";
}

}  // namespace lodexa
