// The code pages both ways on any bytes: UTF-8 and GBK to UTF-16 and back,
// the page re-encoder, and byte offsets of UTF-16 units.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "net/utf8_to_gbk.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using lodexa::CodePage;
    const std::u16string fromGbk = lodexa::ToUtf16(bytes, CodePage::Gbk);
    const std::u16string fromUtf8 = lodexa::ToUtf16(bytes, CodePage::Utf8);
    lodexa::FromUtf16(fromUtf8, CodePage::Gbk);
    lodexa::FromUtf16(fromGbk, CodePage::Utf8);
    const std::u16string_view units(reinterpret_cast<const char16_t*>(data), size / 2);
    lodexa::FromUtf16(units, CodePage::Gbk);
    lodexa::FromUtf16(units, CodePage::Utf8);
    lodexa::Utf8FromGbk(lodexa::GbkFromUtf8(bytes));
    lodexa::Utf8ToGbk(bytes);
    // Every unit of a GBK text lies at an offset inside it.
    for (std::size_t unit = 0; unit <= fromGbk.size(); unit += 1 + fromGbk.size() / 16) {
        if (lodexa::GbkByteOffset(bytes, unit) > size) __builtin_trap();
    }
    return 0;
}
