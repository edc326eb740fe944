#pragma once
// Matches a pattern over a downloaded page and gives the texts of chosen
// groups of every match: exactly what RegexMatcher gives over the page
// re-encoded to GBK, with its default options (ignoring case, multi-line,
// global), made with one conversion into storage kept from page to page.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "core/text.h"

namespace lodexa {

// For each match of the GBK `pattern` over the UTF-8 `page`, the GBK text of
// each of `groups` (counted from 1; empty when it took no part). None for an
// invalid pattern.
std::vector<std::vector<Text>> MatchPage(std::string_view pattern, std::string_view page,
                                         std::initializer_list<int> groups);

}  // namespace lodexa
