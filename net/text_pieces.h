#pragma once
// Small text helpers the fetchers read URLs and response headers with.

#include <string_view>

#include "core/text.h"

namespace lodexa {

// The text between the first `left` and the next `right` after it; empty when
// either is missing. The searches are exact.
Text TextBetween(std::string_view text, std::string_view left, std::string_view right);

// The trimmed text after the first ":"; empty when there is none.
Text ValueAfterColon(std::string_view text);

// The number written at the start of `text` (after leading spaces), 0 when none;
// one too large for an int gives the largest int.
int LeadingInteger(std::string_view text);

}  // namespace lodexa
