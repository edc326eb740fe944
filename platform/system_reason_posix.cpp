#include "platform/system_reason.h"

#include <QCoreApplication>
#include <clocale>
#include <cstring>

namespace lodexa {

std::string ChineseReason(std::error_code error) {
    if (error.category() != std::generic_category() && error.category() != std::system_category()) {
        return error.message();
    }
    // Locale objects of their own: the program's locale stays as Qt set it.
    static const locale_t plain = ::newlocale(LC_ALL_MASK, "C", nullptr);
    static const locale_t chinese = ::newlocale(LC_ALL_MASK, "zh_CN.UTF-8", nullptr);
    const std::string english = ::strerror_l(error.value(), plain);
    if (chinese != nullptr) {
        // Untranslated when the locale lacks the C library's messages or
        // LANGUAGE names another language first.
        std::string translated = ::strerror_l(error.value(), chinese);
        if (translated != english) return translated;
    }
    QString translated = QCoreApplication::translate("QIODevice", english.c_str());
    return translated.toStdString();
}

}  // namespace lodexa
