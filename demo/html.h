#pragma once
// Escaping for what the demo directory writes into its pages.

#include <string>
#include <string_view>

namespace lodexa::demo {

// Text as HTML content or attribute value: & < > " ' escaped, line breaks kept.
std::string HtmlEscape(std::string_view text);

// A query value: bytes other than ASCII letters, digits and "-_.~" as %XX.
std::string QueryEscape(std::string_view value);

// Address of a result page of the search, as the site's own links write it
// (HTML-escaped, ready for an href).
std::string SearchLink(std::string_view keyword, long long page);

}  // namespace lodexa::demo
