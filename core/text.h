#pragma once
// Texts inside the program are GBK bytes. A Text holds no zero byte; a
// ByteText is any byte string with its own length (bodies, file contents).

#include <string>
#include <string_view>

namespace lodexa {

using Text = std::string;
using ByteText = std::string;

// A ByteText read as Text ends at its first zero byte.
Text ToText(std::string_view bytes);

// Bytes 0x81 to 0xFE start a double-byte character of code page 936; 0x80 is
// the euro sign on its own.
inline bool IsLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// 1-based position of the first occurrence of `needle` at or after byte
// position `start`, or -1. Steps over double-byte characters, so a match never
// starts on a second byte. With `ignoreCase`, ASCII letters of single-byte
// characters compare without case. An empty needle is never found.
int TextFind(std::string_view text, std::string_view needle, int start = 1,
             bool ignoreCase = false);

inline bool TextContains(std::string_view text, std::string_view needle, bool ignoreCase = false) {
    return TextFind(text, needle, 1, ignoreCase) != -1;
}

// Removes leading and trailing ASCII spaces and full-width spaces (A1 A1).
Text TextTrim(std::string_view text);

// Changes the case of ASCII letters of single-byte characters only: the second
// byte of a double-byte character may look like a letter.
Text AsciiLower(std::string_view text);
Text AsciiUpper(std::string_view text);

// Whole-text comparison ignoring ASCII letter case as above.
bool TextEqualsIgnoreCase(std::string_view a, std::string_view b);

// A number written in decimal, as the status texts show counts.
Text DecimalText(long long value);

}  // namespace lodexa
