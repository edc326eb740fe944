#pragma once
// Conversion between the code pages the program meets: GBK (code page 936,
// the program's own texts), UTF-8 (the directory site's pages) and UTF-16
// (the widgets and the regular-expression engine).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lodexa {

enum class CodePage { Gbk, Utf8 };

// Reads the tables every GBK conversion looks characters up in, once per
// process; the first conversion otherwise waits for them. A program can call
// it on a thread of its own as it starts.
void PrepareCodePages();

// Decodes bytes of `from` into UTF-16. A malformed or truncated sequence
// becomes U+FFFD and decoding goes on after it; nothing is ever dropped silently.
// A GBK character, malformed or not, always gives exactly one unit.
std::u16string ToUtf16(std::string_view bytes, CodePage from);

// Encodes UTF-16 into `to`. A character the code page cannot represent (an
// unpaired surrogate included) becomes one "?".
std::string FromUtf16(std::u16string_view units, CodePage to);

// The first character of `units` that GBK cannot hold, as a code point; none
// when GBK holds them all. A text with such a character cannot be written in
// GBK without losing it: it would be sent as "?".
std::optional<char32_t> FirstCharacterOutsideGbk(std::u16string_view units);

// The whole of a UTF-8 text as GBK, and back.
std::string GbkFromUtf8(std::string_view utf8);
std::string Utf8FromGbk(std::string_view gbk);

// What ToUtf16(GbkFromUtf8(utf8), CodePage::Gbk) gives, made in one pass into
// `units`, whose storage is kept from one call to the next: the text the
// matcher sees of a page. Like Utf8ToGbk, it ends at the first zero byte.
void Utf16ThroughGbk(std::string_view utf8, std::u16string& units);

// Byte offset in `gbk` of the character that gives unit `unit` of
// ToUtf16(gbk, CodePage::Gbk); the size of `gbk` when `unit` is past its end.
std::size_t GbkByteOffset(std::string_view gbk, std::size_t unit);

}  // namespace lodexa
