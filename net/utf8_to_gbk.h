#pragma once
// The directory site serves UTF-8; every text inside the program is GBK.

#include <string_view>

#include "core/text.h"

namespace lodexa {

// Re-encodes a downloaded page from UTF-8 to GBK, the whole text at once. A
// character GBK cannot represent becomes one "?", and so does each byte that
// starts no well-formed UTF-8 sequence: malformed input still gives all of
// its text, never a cut-off one. The input ends at its first zero byte.
Text Utf8ToGbk(std::string_view text);

}  // namespace lodexa
