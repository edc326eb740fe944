#include <windows.h>

#include <memory>

#include "platform/codepage_tables.h"

namespace lodexa {
namespace {

constexpr UINT kCodePage936 = 936;

// The one character `bytes` stand for; kNoGbkCharacter when they are no
// complete character of code page 936.
char16_t DecodeOne(const char* bytes, int size) {
    wchar_t out[2];
    const int units =
        ::MultiByteToWideChar(kCodePage936, MB_ERR_INVALID_CHARS, bytes, size, out, 2);
    return units == 1 ? static_cast<char16_t>(out[0]) : kNoGbkCharacter;
}

// The code page 936 code of one BMP unit, or kNoGbkCharacter. No best fit: a
// character the code page lacks must not pass for a look-alike.
std::uint16_t EncodeOne(wchar_t unit) {
    unsigned char out[4];
    BOOL usedDefault = FALSE;
    const int size =
        ::WideCharToMultiByte(kCodePage936, WC_NO_BEST_FIT_CHARS, &unit, 1,
                              reinterpret_cast<char*>(out), sizeof out, nullptr, &usedDefault);
    if (usedDefault) return kNoGbkCharacter;
    if (size == 1) return out[0];
    if (size == 2) return static_cast<std::uint16_t>(out[0] << 8 | out[1]);
    return kNoGbkCharacter;
}

}  // namespace

std::unique_ptr<GbkTables> ReadGbkTables() {
    auto tables = std::make_unique<GbkTables>();
    tables->decode.fill(kNoGbkCharacter);
    tables->encode.fill(kNoGbkCharacter);
    for (unsigned byte = 0; byte < 0x81; ++byte) {
        const char in = static_cast<char>(byte);
        tables->decode[byte] = DecodeOne(&in, 1);
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            tables->decode[lead << 8 | trail] = DecodeOne(in, 2);
        }
    }
    for (unsigned unit = 0; unit < 0x10000; ++unit) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        tables->encode[unit] = EncodeOne(static_cast<wchar_t>(unit));
    }
    return tables;
}

}  // namespace lodexa
