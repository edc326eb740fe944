#include <windows.h>

#include <QCoreApplication>

#include "platform/system_reason.h"
#include "platform/windows_errors.h"

namespace lodexa {

std::string ChineseReason(std::error_code error) {
    if (error.category() == std::system_category()) {
        // Windows words its own errors in Chinese where that language is installed.
        const std::string reason =
            WindowsMessage(static_cast<DWORD>(error.value()),
                           MAKELANGID(LANG_CHINESE_SIMPLIFIED, SUBLANG_CHINESE_SIMPLIFIED));
        return reason.empty() ? error.message() : reason;
    }
    if (error.category() != std::generic_category()) return error.message();
    // The C runtime words its errors in English only: Qt's Chinese for the
    // file errors it translates, else the English.
    const std::string english = error.message();
    return QCoreApplication::translate("QIODevice", english.c_str()).toStdString();
}

}  // namespace lodexa
