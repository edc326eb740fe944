/*
 * Hands an address to the desktop's URL handler, reading its bytes as Latin-1.
 */
#include "platform/shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace lodexa {

void OpenInBrowser(const Text& address) {
    QDesktopServices::openUrl(
        QUrl(QString::fromLatin1(address.data(), static_cast<int>(address.size()))));
}

}  // namespace lodexa
