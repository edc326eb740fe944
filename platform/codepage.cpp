/*
 * Converts text between GBK, UTF-8 and UTF-16, with UTF-16 in the middle: GbkFromUtf8 and
 * Utf8FromGbk decode into UTF-16 and encode out again. Every GBK lookup goes through tables built
 * once per process behind a function-local static. A second table, built from the first, gives
 * each BMP character's value after a trip out to GBK and back. Utf16ThroughGbk uses it to make the
 * matcher's text in one pass, and falls back to the two-pass conversion when a character's result
 * depends on the next byte. GbkByteOffset reads GBK with the same reader as GbkToUtf16, so a unit
 * index maps back to a byte offset.
 */
#include "platform/codepage.h"

#include <array>
#include <memory>

#include "platform/codepage_tables.h"

namespace lodexa {
namespace {

// U+FFFD, the Unicode replacement character, stands for every byte or sequence that decodes to no
// character.
constexpr char16_t kReplacement = 0xFFFD;

const GbkTables& Tables() {
    // A function-local static is initialised exactly once, even when several threads make the
    // first call together; later calls only return it.
    static const std::unique_ptr<GbkTables> tables = ReadGbkTables();
    return *tables;
}

unsigned char ByteAt(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

// Reads the GBK character at `at`: its unit and its width in bytes. A lead
// byte that forms no character takes a second byte from 0x40 up with it, so a
// stray lead never makes the following text lose its character boundaries.
char16_t ReadGbk(const GbkTables& tables, std::string_view bytes, std::size_t at,
                 std::size_t& width) {
    unsigned lead = ByteAt(bytes, at);
    // A lead below 0x81 is a whole character. A lead from 0x81 up that is the text's last byte has
    // no trail and becomes U+FFFD on its own.
    if (lead < 0x81 || at + 1 == bytes.size()) {
        width = 1;
        char16_t unit = lead < 0x81 ? tables.decode[lead] : kNoGbkCharacter;
        return unit == kNoGbkCharacter ? kReplacement : unit;
    }
    unsigned trail = ByteAt(bytes, at + 1);
    char16_t unit = tables.decode[lead << 8 | trail];
    // The trail is taken along only when it could be one: 0x81 then 0x20 gives width 1, so the
    // space is read next. A pair with a trail from 0x40 up that decodes to nothing gives width 2
    // and one U+FFFD.
    width = (unit != kNoGbkCharacter || trail >= 0x40) ? 2 : 1;
    return unit == kNoGbkCharacter ? kReplacement : unit;
}

std::u16string GbkToUtf16(std::string_view bytes) {
    const GbkTables& tables = Tables();
    // Each step reads at least one byte and writes exactly one unit, so the byte count is room
    // enough; the string is cut to size at the end.
    std::u16string out(bytes.size(), u'\0');
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        unsigned char byte = ByteAt(bytes, at);
        if (byte < 0x80) {
            out[used++] = byte;
            ++at;
            continue;
        }
        std::size_t width = 1;
        out[used++] = ReadGbk(tables, bytes, at, width);
        at += width;
    }
    out.resize(used);
    return out;
}

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes the well-formed UTF-8 sequence at `at` (the Unicode table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing past
// U+10FFFF). Returns its length, or 0 when none starts there.
std::size_t ReadUtf8(std::string_view bytes, std::size_t at, char32_t& code) {
    unsigned char first = ByteAt(bytes, at);
    std::size_t left = bytes.size() - at;
    if (first >= 0xC2 && first <= 0xDF) {
        // Leads 0xC0 and 0xC1 could only start overlong forms of ASCII. Example: C3 A9 gives (0x03
        // << 6) | 0x29 = U+00E9.
        if (left < 2 || !IsContinuation(ByteAt(bytes, at + 1))) return 0;
        code = char32_t(first & 0x1F) << 6 | (ByteAt(bytes, at + 1) & 0x3F);
        return 2;
    }
    if (first >= 0xE0 && first <= 0xEF) {
        // A sequence that the end of the text cuts short gives 0, so in Utf8ToUtf16 each of its
        // bytes becomes its own U+FFFD.
        if (left < 3) return 0;
        unsigned char second = ByteAt(bytes, at + 1);
        // The range of the second byte does the extra checks. After E0 it starts at A0, which
        // rules out overlong forms. After ED it stops at 9F, which rules out U+D800..U+DFFF. The
        // range lies inside 0x80..0xBF, so it also serves as that byte's continuation check.
        unsigned char low = first == 0xE0 ? 0xA0 : 0x80;
        unsigned char high = first == 0xED ? 0x9F : 0xBF;
        if (second < low || second > high || !IsContinuation(ByteAt(bytes, at + 2))) return 0;
        code = char32_t(first & 0x0F) << 12 | char32_t(second & 0x3F) << 6 |
               (ByteAt(bytes, at + 2) & 0x3F);
        return 3;
    }
    if (first >= 0xF0 && first <= 0xF4) {
        if (left < 4) return 0;
        unsigned char second = ByteAt(bytes, at + 1);
        // After F0 the second byte starts at 90, which rules out overlong forms. After F4 it stops
        // at 8F, which keeps the result at or below U+10FFFF.
        unsigned char low = first == 0xF0 ? 0x90 : 0x80;
        unsigned char high = first == 0xF4 ? 0x8F : 0xBF;
        if (second < low || second > high || !IsContinuation(ByteAt(bytes, at + 2)) ||
            !IsContinuation(ByteAt(bytes, at + 3))) {
            return 0;
        }
        code = char32_t(first & 0x07) << 18 | char32_t(second & 0x3F) << 12 |
               char32_t(ByteAt(bytes, at + 2) & 0x3F) << 6 | (ByteAt(bytes, at + 3) & 0x3F);
        return 4;
    }
    return 0;
}

std::u16string Utf8ToUtf16(std::string_view bytes) {
    // At most one unit per input byte: ASCII gives one unit per byte, and a four-byte sequence
    // gives only two.
    std::u16string out(bytes.size(), u'\0');
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        unsigned char byte = ByteAt(bytes, at);
        if (byte < 0x80) {
            out[used++] = byte;
            ++at;
            continue;
        }
        char32_t code = 0;
        std::size_t length = ReadUtf8(bytes, at, code);
        if (length == 0) {
            // Each byte that starts no well-formed sequence stands for one character.
            out[used++] = kReplacement;
            ++at;
        } else if (code < 0x10000) {
            out[used++] = static_cast<char16_t>(code);
            at += length;
        } else {
            // 0xD7C0 + (code >> 10) equals 0xD800 + ((code - 0x10000) >> 10). For U+1F600: 0xD7C0
            // + 0x7D = 0xD83D, and 0xDC00 | 0x200 = 0xDE00.
            out[used++] = static_cast<char16_t>(0xD7C0 + (code >> 10));
            out[used++] = static_cast<char16_t>(0xDC00 | (code & 0x3FF));
            at += length;
        }
    }
    out.resize(used);
    return out;
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Width of the character at `at` in units: 2 for a surrogate pair, otherwise 1.
std::size_t CharUnits(std::u16string_view units, std::size_t at) {
    // A high surrogate at the end, or one followed by anything but a low surrogate, is unpaired
    // and counts as one unit.
    return IsHighSurrogate(units[at]) && at + 1 < units.size() && IsLowSurrogate(units[at + 1]) ? 2
                                                                                                : 1;
}

std::string Utf16ToGbk(std::u16string_view units) {
    const GbkTables& tables = Tables();
    // Each unit yields at most two bytes.
    std::string out(units.size() * 2, '\0');
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < units.size()) {
        char16_t unit = units[at];
        if (unit < 0x80) {
            out[used++] = static_cast<char>(unit);
            ++at;
            continue;
        }
        std::uint16_t code = tables.encode[unit];
        if (code == kNoGbkCharacter) {
            out[used++] = '?';
            // When the unit has no code, a whole surrogate pair is skipped, so it becomes a single
            // "?".
            at += CharUnits(units, at);
        } else if (code < 0x100) {
            out[used++] = static_cast<char>(code);
            ++at;
        } else {
            out[used++] = static_cast<char>(code >> 8);
            out[used++] = static_cast<char>(code & 0xFF);
            ++at;
        }
    }
    out.resize(used);
    return out;
}

std::string Utf16ToUtf8(std::u16string_view units) {
    // A BMP unit needs at most three bytes, and a pair's two units need four, so three bytes per
    // unit is enough.
    std::string out(units.size() * 3, '\0');
    std::size_t used = 0;
    auto put = [&](char32_t value) { out[used++] = static_cast<char>(value); };
    std::size_t at = 0;
    while (at < units.size()) {
        char32_t code = units[at];
        if (code < 0x80) {
            put(code);
            ++at;
            continue;
        }
        std::size_t width = CharUnits(units, at);
        if (width == 2) {
            // Example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (units[at + 1] - 0xDC00u);
        }
        at += width;
        // Example: U+00E9 gives 0xC0 | 0x03 and 0x80 | 0x29, that is C3 A9.
        if (code < 0x800) {
            put(0xC0 | code >> 6);
            put(0x80 | (code & 0x3F));
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            put('?');
        } else if (code < 0x10000) {
            put(0xE0 | code >> 12);
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        } else {
            put(0xF0 | code >> 18);
            put(0x80 | (code >> 12 & 0x3F));
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        }
    }
    out.resize(used);
    return out;
}

// What each BMP character comes back as from GBK: its own GBK character, or
// "?" where it has none. kNoGbkCharacter where that depends on the byte after
// it (a single byte from 0x81 up, a pair that decodes as no character).
std::unique_ptr<std::array<char16_t, 0x10000>> ReadRoundTrips(const GbkTables& tables) {
    auto trips = std::make_unique<std::array<char16_t, 0x10000>>();
    for (std::size_t unit = 0; unit < trips->size(); ++unit) {
        // Below 0x80 a unit is its own code and needs no table.
        const std::uint16_t code =
            unit < 0x80 ? static_cast<std::uint16_t>(unit) : tables.encode[unit];
        char16_t& trip = (*trips)[unit];
        if (code == kNoGbkCharacter) {
            trip = u'?';
        } else if (code < 0x80) {
            trip = static_cast<char16_t>(code);
        } else if (code < 0x81 || (code >= 0x8100 && tables.decode[code] != kNoGbkCharacter)) {
            trip = tables.decode[code] == kNoGbkCharacter ? kReplacement : tables.decode[code];
        } else {
            // ReadGbk would join such a single byte or undecodable pair with the byte after it, so
            // the outcome cannot be fixed per character.
            trip = kNoGbkCharacter;
        }
    }
    return trips;
}

const std::array<char16_t, 0x10000>& RoundTrips() {
    // Built on the first call, once per process, and it builds the GBK tables first if needed.
    static const std::unique_ptr<std::array<char16_t, 0x10000>> trips = ReadRoundTrips(Tables());
    return *trips;
}

}  // namespace

void PrepareCodePages() {
    // Calling RoundTrips builds both the GBK tables and the round-trip table.
    RoundTrips();
}

namespace {

// One character of text from its round trip: a character beyond the BMP
// (a surrogate pair on its way) is one "?".
char16_t RoundTrip(const std::array<char16_t, 0x10000>& trips, char32_t code) {
    // Such a character is a surrogate pair in UTF-16. Utf16ToGbk writes one "?" for the pair, and
    // "?" decodes back as itself.
    return code < 0x10000 ? trips[code] : u'?';
}

}  // namespace

void Utf16ThroughGbk(std::string_view utf8, std::u16string& units) {
    // The truncated text is also what the fallback below converts.
    utf8 = utf8.substr(0, utf8.find('\0'));
    const std::array<char16_t, 0x10000>& trips = RoundTrips();
    units.clear();
    units.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        // ASCII runs are copied as they are, each byte widened to one unit, because GBK leaves
        // them unchanged.
        const std::size_t ascii = at;
        while (at < utf8.size() && ByteAt(utf8, at) < 0x80)
            ++at;
        units.append(utf8.begin() + static_cast<std::ptrdiff_t>(ascii),
                     utf8.begin() + static_cast<std::ptrdiff_t>(at));
        if (at == utf8.size()) break;
        char32_t code = 0;
        std::size_t length = ReadUtf8(utf8, at, code);
        // As in Utf8ToUtf16, a byte that starts no well-formed sequence stands for U+FFFD, one
        // byte at a time, and U+FFFD then takes its own round trip.
        if (length == 0) {
            code = kReplacement;
            length = 1;
        }
        const char16_t trip = RoundTrip(trips, code);
        // The result depends on the next byte, so the whole text is redone through GbkFromUtf8 and
        // GBK decoding, and what was built so far is replaced.
        if (trip == kNoGbkCharacter) {
            units = ToUtf16(GbkFromUtf8(utf8), CodePage::Gbk);
            return;
        }
        units.push_back(trip);
        at += length;
    }
}

std::u16string ToUtf16(std::string_view bytes, CodePage from) {
    return from == CodePage::Gbk ? GbkToUtf16(bytes) : Utf8ToUtf16(bytes);
}

std::string FromUtf16(std::u16string_view units, CodePage to) {
    return to == CodePage::Gbk ? Utf16ToGbk(units) : Utf16ToUtf8(units);
}

std::size_t GbkByteOffset(std::string_view gbk, std::size_t unit) {
    const GbkTables& tables = Tables();
    std::size_t at = 0;
    // Each step reads one character with ReadGbk, as GbkToUtf16 does, and so matches one unit. For
    // "a", a two-byte character and "b", unit 2 gives 3. The loop stops at the end of the text.
    for (std::size_t seen = 0; seen < unit && at < gbk.size(); ++seen) {
        std::size_t width = 1;
        ReadGbk(tables, gbk, at, width);
        at += width;
    }
    return at;
}

std::string GbkFromUtf8(std::string_view utf8) {
    // Both directions pass through UTF-16, so the rules for malformed input and for missing
    // characters are those of ToUtf16 and FromUtf16.
    return FromUtf16(ToUtf16(utf8, CodePage::Utf8), CodePage::Gbk);
}

std::string Utf8FromGbk(std::string_view gbk) {
    return FromUtf16(ToUtf16(gbk, CodePage::Gbk), CodePage::Utf8);
}

std::optional<char32_t> FirstCharacterOutsideGbk(std::u16string_view units) {
    for (std::size_t at = 0; at < units.size(); ++at) {
        const char16_t unit = units[at];
        const bool lead = unit >= 0xD800 && unit <= 0xDBFF;
        // Example: D83D DE00 returns 0x1F600.
        if (lead && at + 1 < units.size() && units[at + 1] >= 0xDC00 && units[at + 1] <= 0xDFFF) {
            // Code page 936 holds no character past the first plane.
            return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                   (static_cast<char32_t>(units[at + 1]) - 0xDC00);
        }
        // A "?" already in the text encodes as "?" and would look like a lost character.
        if (unit == u'?') continue;
        // Each other unit is encoded on its own; a result of "?" means GBK has no code for it.
        if (FromUtf16(units.substr(at, 1), CodePage::Gbk) == "?") return unit;
    }
    return std::nullopt;
}

}  // namespace lodexa
