#pragma once
// Code page 936 both ways as two tables, read once from the system's own
// converter, which stays the authority on the mapping; a table lookup per
// character keeps whole pages fast.

#include <array>
#include <cstdint>
#include <memory>

namespace lodexa {

// Marks a table entry that has no character: U+FFFF is no character of
// code page 936, and no GBK code ends in FF.
inline constexpr std::uint16_t kNoGbkCharacter = 0xFFFF;

struct GbkTables {
    // Single bytes at their own value, pairs at lead * 256 + trail (leads are 0x81 and up).
    std::array<char16_t, 0x10000> decode;
    // The GBK code of each BMP character: below 0x100 one byte, otherwise two.
    std::array<std::uint16_t, 0x10000> encode;
};

// Both tables, every entry the system cannot convert set to kNoGbkCharacter.
std::unique_ptr<GbkTables> ReadGbkTables();

}  // namespace lodexa
