/*
 * Converts between the program's GBK Text and Qt's UTF-16 QString through the platform's code page
 * routines, passing the UTF-16 units together with their explicit length.
 */
#include "app/qt_text.h"

#include "platform/codepage.h"

namespace lodexa {

QString ToQString(const Text& gbk) {
    const std::u16string units = ToUtf16(gbk, CodePage::Gbk);
    return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size()));
}

Text FromQString(const QString& text) {
    return FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                         static_cast<std::size_t>(text.size())),
                     CodePage::Gbk);
}

}  // namespace lodexa
