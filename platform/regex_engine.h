#pragma once
// The regular-expression engine the matcher drives: options and a pattern to
// write, Execute giving a collection of matches, Replace. It works on UTF-16
// and counts every position in UTF-16 units, as the matcher's callers expect.
//
// Matching: "." takes any character but the line feed (a carriage return
// included); "\s" is space, tab, CR, LF, FF or VT and nothing else; ignoring
// case folds letters; in multi-line mode "^" and "$" match around every line
// feed; global matching reports non-overlapping matches in subject order, and
// after an empty match the next search starts one character further on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lodexa {

// The bounds of the work matching one subject may cost, counted in the
// engine's own steps, never in seconds, so that a page gives the same matches
// on any machine. With JIT a step is about one character that a lazy group
// takes on: a company block of the site needs about 100, a listing about 20.
// A start position whose try needs more than this is passed over...
inline constexpr std::uint32_t kRegexStartSteps = 30'000;
// ...and once this many tries have run into a limit, matching the subject
// ends with the matches found by then.
inline constexpr int kRegexRunawayTries = 4096;
// Blockwise, a try is allowed steps in proportion to its block instead: this
// many for each unit of the block, and this many more.
inline constexpr std::uint32_t kRegexBlockStepsPerUnit = 8;
inline constexpr std::uint32_t kRegexBlockBaseSteps = 1000;

// One match of a collection; valid as long as the collection it came from.
class RegexMatch {
public:
    std::u16string_view Value() const { return Span(0); }
    int FirstIndex() const { return static_cast<int>(spans_[0]); }
    int SubMatchCount() const { return groups_; }
    // Group `index`, counted from 0; empty when it took no part in the match
    // or there is no such group.
    std::u16string_view SubMatch(int index) const;
    // Start of group `index`, or -1 when it took no part or there is no such group.
    int SubMatchIndex(int index) const;

private:
    friend class RegexMatchCollection;
    friend class RegexEngine;
    RegexMatch(std::u16string_view subject, const std::size_t* spans, int groups)
        : subject_(subject), spans_(spans), groups_(groups) {}
    std::u16string_view Span(int slot) const;

    std::u16string_view subject_;
    const std::size_t* spans_;  // start and end of the match, then of each group
    int groups_;
};

class RegexMatchCollection {
public:
    int Count() const { return count_; }
    // Match `index`, counted from 0; none when out of range.
    std::optional<RegexMatch> Item(int index) const;

private:
    friend class RegexEngine;
    RegexMatchCollection(std::u16string subject, int groups, std::vector<std::size_t> spans);

    std::u16string subject_;
    int groups_;
    int count_;
    std::vector<std::size_t> spans_;
};

class RegexEngine {
public:
    bool IgnoreCase() const { return ignoreCase_; }
    void SetIgnoreCase(bool on) { ignoreCase_ = on; }
    bool Multiline() const { return multiline_; }
    void SetMultiline(bool on) { multiline_ = on; }
    bool Global() const { return global_; }
    void SetGlobal(bool on) { global_ = on; }
    const std::u16string& Pattern() const { return pattern_; }
    void SetPattern(std::u16string pattern) { pattern_ = std::move(pattern); }
    // Blockwise, the pattern reads blocks that begin with its opening: a match
    // is sought only where the opening occurs and ends before the next place
    // it occurs, as a block of a page ends where the next begins, and each try
    // is allowed work in proportion to its block, so that a subject costs work
    // in proportion to its length and every block is tried. A try sees its
    // block's end as the end of the subject ("$" and a lookahead there see
    // nothing after it). A pattern without an opening, or a subject holding a
    // lone surrogate, is matched as without the option.
    bool Blockwise() const { return blockwise_; }
    void SetBlockwise(bool on) { blockwise_ = on; }

    // All matches in `subject` (the first only unless Global), within the
    // bounds above: a pathological page costs bounded work, never a hang,
    // and gives the same matches on any machine. None when the pattern is
    // invalid.
    std::shared_ptr<const RegexMatchCollection> Execute(std::u16string subject) const;

    // The matches Execute would find, handed to `visit` one by one while the
    // caller keeps `subject`: nothing is copied. False when the pattern is
    // invalid. `work`, when given, receives the steps the tries were allowed
    // in all: the bound of the work the subject cost.
    bool Visit(std::u16string_view subject, const std::function<void(const RegexMatch&)>& visit,
               std::uint64_t* work = nullptr) const;

    // `subject` with the matches Execute would find replaced. In `replacement`,
    // $1 to $99 stand for a group, $& for the match, $` for the text before it,
    // $' for the text after it and $$ for a dollar; any other "$" is literal.
    // None when Execute would give no collection.
    std::optional<std::u16string> Replace(std::u16string_view subject,
                                          std::u16string_view replacement) const;

private:
    bool ignoreCase_ = false;
    bool multiline_ = false;
    bool global_ = false;
    bool blockwise_ = false;
    std::u16string pattern_;
};

}  // namespace lodexa
