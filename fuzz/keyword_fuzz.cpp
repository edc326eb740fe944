// The keyword encoder on any keyword: the address part it builds holds no
// byte that would end or split a search address.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "harvest/keyword_encoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view keyword(reinterpret_cast<const char*>(data), size);
    for (const char byte : lodexa::KeywordEncoder(keyword)) {
        if (byte == '&' || byte == '#' || byte == '\r' || byte == '\n') __builtin_trap();
    }
    return 0;
}
