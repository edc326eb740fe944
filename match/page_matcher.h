#pragma once
// Matches a pattern over a downloaded page as a browser reads the page, and
// gives the texts of chosen groups of every match. The pattern is matched as
// RegexMatcher matches it over the page re-encoded to GBK, with its default
// options (ignoring case, multi-line, global), except that: zero bytes are
// dropped, as a browser drops them; a line break (CR LF, LF or CR), with the
// spaces around it, is read as one space, as a browser shows it, so that a
// value written over two lines is one value; and the pattern reads blocks
// that begin with its opening, each ending where the next begins, so that
// every block is found and the work grows with the page's length alone. Made
// with one conversion into storage kept from page to page.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace lodexa {

// For each match of the GBK `pattern` over the UTF-8 `page`, the GBK text of
// each of `groups` (counted from 1; empty when it took no part). None for an
// invalid pattern. `work`, when given, receives the bound of the matching
// work the page cost, in the engine's steps.
std::vector<std::vector<Text>> MatchPage(std::string_view pattern, std::string_view page,
                                         std::initializer_list<int> groups,
                                         std::uint64_t* work = nullptr);

}  // namespace lodexa
