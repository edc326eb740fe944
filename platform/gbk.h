#pragma once
// The program's own texts are written in the sources as UTF-16 literals and
// held as GBK, like every other text.

#include <string_view>

#include "core/text.h"
#include "platform/codepage.h"

namespace lodexa {

inline Text Gbk(std::u16string_view text) {
    return FromUtf16(text, CodePage::Gbk);
}

}  // namespace lodexa
