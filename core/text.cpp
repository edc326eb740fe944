/*
 * Implements the GBK text helpers by walking bytes as whole characters: a lead byte and the byte
 * after it are one unit, so searches never start on a second byte and case changes never act on
 * one.
 */
#include "core/text.h"

#include <cstring>

namespace lodexa {
namespace {

unsigned char FoldByte(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Compares `needle` at `at`, folding only bytes that are single-byte characters.
bool MatchesAt(std::string_view text, std::size_t at, std::string_view needle, bool ignoreCase) {
    if (!ignoreCase) {
        return std::memcmp(text.data() + at, needle.data(), needle.size()) == 0;
    }
    // secondByte marks the byte after a lead byte, which must match exactly even if it looks like
    // a letter.
    bool secondByte = false;
    for (std::size_t i = 0; i < needle.size(); ++i) {
        auto a = static_cast<unsigned char>(text[at + i]);
        auto b = static_cast<unsigned char>(needle[i]);
        if (secondByte) {
            if (a != b) return false;
            secondByte = false;
        } else if (IsLeadByte(a)) {
            if (a != b) return false;
            secondByte = true;
        } else if (FoldByte(a) != FoldByte(b)) {
            return false;
        }
    }
    return true;
}

template <typename Change>
Text ChangeAsciiCase(std::string_view text, Change change) {
    Text out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto byte = static_cast<unsigned char>(out[i]);
        if (IsLeadByte(byte)) {
            ++i;
        } else {
            out[i] = static_cast<char>(change(byte));
        }
    }
    return out;
}

}  // namespace

Text ToText(std::string_view bytes) {
    // Without a zero byte the whole input is kept.
    auto zero = bytes.find('\0');
    return Text(zero == std::string_view::npos ? bytes : bytes.substr(0, zero));
}

int TextFind(std::string_view text, std::string_view needle, int start, bool ignoreCase) {
    if (needle.empty() || start < 1) return -1;
    std::size_t at = static_cast<std::size_t>(start - 1);
    while (at + needle.size() <= text.size()) {
        if (MatchesAt(text, at, needle, ignoreCase)) return static_cast<int>(at + 1);
        // A lone lead byte at the end makes at jump past the text, and the loop test then ends the
        // search.
        at += IsLeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    }
    return -1;
}

Text TextTrim(std::string_view text) {
    // Walk whole characters from the start, so a trailing A1 A1 is only taken for
    // a full-width space when it is one character.
    std::size_t begin = text.size();
    // begin equal to the size means no non-space character yet; with none at all begin < end fails
    // and the result is empty. For a space followed by "ab", begin is 1 and end 3.
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        // A lead byte cut off by the end of the text counts as one byte.
        if (i + width > text.size()) width = text.size() - i;
        bool space = text[i] == ' ' || (width == 2 && text[i] == '\xA1' && text[i + 1] == '\xA1');
        if (!space) {
            if (begin == text.size()) begin = i;
            end = i + width;
        }
        i += width;
    }
    return begin < end ? Text(text.substr(begin, end - begin)) : Text();
}

Text AsciiLower(std::string_view text) {
    return ChangeAsciiCase(text, FoldByte);
}

Text AsciiUpper(std::string_view text) {
    return ChangeAsciiCase(text, [](unsigned char byte) {
        return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
    });
}

bool TextEqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Case folding never changes lengths, so unequal sizes differ at once; the ignore-case path of
    // MatchesAt then compares from byte 0.
    return a.size() == b.size() && (a.empty() || MatchesAt(a, 0, b, true));
}

Text DecimalText(long long value) {
    return std::to_string(value);
}

}  // namespace lodexa
