#pragma once
// Runs one regular expression over one GBK subject and hands out matches and
// their groups by number, counted from 1. Texts cross to the engine as
// UTF-16, so the engine sees characters, not bytes. Failures give the empty
// result (false, 0, an empty text), never an exception. The harvesters use
// Create with its defaults, MatchCount and SubMatchText; the quote escape,
// GetPattern and Replace complete the matcher for its other callers and its
// tests, and the program itself does not call them.

#include <memory>
#include <optional>
#include <string_view>

#include "core/text.h"
#include "platform/regex_engine.h"

namespace lodexa {

class RegexMatcher {
public:
    RegexMatcher() = default;
    ~RegexMatcher() = default;
    // A copy shares the engine and the matches and has its own copy of the subject.
    RegexMatcher(const RegexMatcher&) = default;
    RegexMatcher& operator=(const RegexMatcher&) = default;

    // Builds a new engine and matches `subject`. With `quoteEscape`, each
    // "#引号" in the pattern stands for a double quote. True when matching gave
    // a collection, even an empty one; false for an invalid pattern.
    bool Create(std::string_view pattern, std::string_view subject, bool caseSensitive = false,
                bool multiLine = true, bool global = true, bool quoteEscape = false);

    // The engine's pattern (after the quote escape); empty before Create.
    Text GetPattern() const;

    // The subject with the engine's replacement applied to its matches (see
    // RegexEngine::Replace); the stored subject stays as it is.
    Text Replace(std::string_view replacement) const;

    int MatchCount() const;

    // Whole text of match `match`. `position`, when given, receives the
    // match's 0-based byte offset in the subject, or -1 when there is no such match.
    Text MatchText(int match, int* position = nullptr) const;

    // Text of group `group` in match `match`; empty when the group took no
    // part or either number is out of range. `position` as for MatchText.
    Text SubMatchText(int match, int group, int* position = nullptr) const;

    // Number of groups reported by the first match, 0 when there is none.
    int SubMatchCount() const;

private:
    std::optional<RegexMatch> Item(int match) const;
    int ByteOffset(int index) const;

    std::shared_ptr<const RegexEngine> engine_;
    std::shared_ptr<const RegexMatchCollection> matches_;
    Text subject_;
};

}  // namespace lodexa
