#pragma once
// The literal text every match of a pattern begins with, read from the
// pattern's own characters. The engine finds the places a match can start by
// a plain search for it and gives each place a bounded try of its own.

#include <string_view>

namespace lodexa {

// The characters the pattern opens with before its first special character,
// less the last one when a quantifier follows it. Empty when there is none,
// or when the pattern could begin a match elsewhere or give up a whole search
// at one place: an alternation or a backtracking verb anywhere in it.
std::u16string_view RegexOpening(std::u16string_view pattern);

}  // namespace lodexa
