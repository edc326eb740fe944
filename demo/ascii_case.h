#pragma once
// Letter case of ASCII letters in UTF-8 text: every byte of a multi-byte
// character is 0x80 or above, so changing ASCII bytes alone is safe.

#include <string>
#include <string_view>

namespace lodexa::demo {

std::string Utf8AsciiLower(std::string_view text);
std::string Utf8AsciiUpper(std::string_view text);

}  // namespace lodexa::demo
