/*
 * Reads the literal start of a pattern: it scans up to the first special character and drops the
 * last literal when a quantifier follows. For example, with "abc+d" the scan stops at "+" with
 * length 3 and the repeated "c" is dropped, giving "ab". With "a*" nothing remains, and with "^x"
 * the scan never starts.
 */
#include "platform/regex_opening.h"

namespace lodexa {
namespace {

bool IsSpecial(char16_t c) {
    return std::u16string_view(u"\\^$.|?*+()[]{}").find(c) != std::u16string_view::npos;
}

bool IsQuantifier(char16_t c) {
    return c == u'?' || c == u'*' || c == u'+' || c == u'{';
}

}  // namespace

std::u16string_view RegexOpening(std::u16string_view pattern) {
    if (pattern.find(u'|') != std::u16string_view::npos) return {};
    if (pattern.find(u"(*") != std::u16string_view::npos) return {};
    std::size_t length = 0;
    while (length < pattern.size() && !IsSpecial(pattern[length]))
        ++length;
    if (length < pattern.size() && IsQuantifier(pattern[length]) && length > 0) {
        --length;
        // A quantified character never splits a surrogate pair from its partner.
        if (length > 0 && pattern[length] >= 0xDC00 && pattern[length] <= 0xDFFF &&
            pattern[length - 1] >= 0xD800 && pattern[length - 1] <= 0xDBFF)
            --length;
    }
    return pattern.substr(0, length);
}

}  // namespace lodexa
