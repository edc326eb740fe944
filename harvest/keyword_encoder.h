#pragma once
// Builds the "terms=" value of the directory site's search address from the
// keyword the user typed.

#include <string_view>

#include "core/text.h"

namespace lodexa {

// Each double-byte GBK character becomes the percent escapes of its UTF-8
// bytes; ASCII punctuation, TAB, LF and CR become the percent escape of their
// own byte; every other byte (a space included) is copied as it is. A byte of
// 0x80 or above always takes the byte after it along, whatever that is.
Text KeywordEncoder(std::string_view keyword);

}  // namespace lodexa
