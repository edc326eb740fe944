#pragma once
// The widgets speak Unicode; the program's texts are GBK.

#include <QString>
#include <string_view>

#include "core/text.h"

namespace lodexa {

QString ToQString(const Text& gbk);
Text FromQString(const QString& text);

// The window's own texts, written in the sources as UTF-16 literals.
inline QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace lodexa
