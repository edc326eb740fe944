#pragma once
// A result page of a keyword searched before, given up on: it is taken again
// with its own keyword.

#include <cstdint>

#include "core/text.h"

namespace lodexa {

struct KeywordPage {
    Text keyword;
    std::int32_t page = 0;

    bool operator==(const KeywordPage&) const = default;
};

}  // namespace lodexa
