/*
 * Cuts pieces out of header and URL text: a delimited span, a header value and a leading number.
 * Each returns an empty text or 0 rather than failing.
 */
#include "net/text_pieces.h"

#include <limits>

namespace lodexa {

Text TextBetween(std::string_view text, std::string_view left, std::string_view right) {
    const int leftAt = TextFind(text, left);
    if (leftAt == -1) return Text();
    const int innerAt = leftAt + static_cast<int>(left.size());
    const int rightAt = TextFind(text, right, innerAt);
    if (rightAt == -1) return Text();
    // TextFind counts from 1. In "a[b]c" with "[" and "]", leftAt is 2, innerAt 3 and rightAt 4,
    // giving "b".
    return Text(text.substr(static_cast<std::size_t>(innerAt - 1),
                            static_cast<std::size_t>(rightAt - innerAt)));
}

Text ValueAfterColon(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return Text();
    return TextTrim(text.substr(colon + 1));
}

int LeadingInteger(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    long long value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    }
    return static_cast<int>(value);
}

}  // namespace lodexa
