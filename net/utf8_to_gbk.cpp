/*
 * Cuts a downloaded page at its first zero byte, then re-encodes it from UTF-8 to GBK.
 */
#include "net/utf8_to_gbk.h"

#include "platform/codepage.h"

namespace lodexa {

Text Utf8ToGbk(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    return GbkFromUtf8(text);
}

}  // namespace lodexa
