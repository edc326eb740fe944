#define PCRE2_CODE_UNIT_WIDTH 16
#include "platform/regex_engine.h"

#include <pcre2.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/regex_opening.h"

namespace lodexa {
namespace {

// Bounds of the work one subject may cost, counted by the engine itself (see
// kRegexStartSteps). Counts, not seconds, so a page gives the same matches on
// any machine, however busy.
constexpr std::uint32_t kDepthLimit = 1'000'000;
// A search without an opening looks for the start of its next match within a
// window of the subject; after a try that runs into the limit the windows
// shrink, so that trying their start positions one by one stays short.
constexpr std::size_t kFirstWindow = 65536;
constexpr std::size_t kSmallestWindow = 256;
// A try sees the subject up to this far past the last start position it may
// use; one that needs to look further is passed over like one that runs into
// the limit, so that no try scans a huge subject to its end. A company block
// or a listing is a few hundred units long.
constexpr std::size_t kTryReach = 65536;
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;
// The harvesters use two fixed patterns; a few more leave room for other callers.
constexpr std::size_t kCacheSize = 32;

class CompiledPattern {
public:
    // `opening`, when there is one, finds the places where a match can start,
    // and `anchored`, the pattern compiled to match at a place only, tries
    // each: anchored at compile time, a try runs in JIT code, which an
    // anchored search of the plain form would not.
    CompiledPattern(pcre2_code* code, pcre2_code* opening, pcre2_code* anchored)
        : code_(code), opening_(opening), anchored_(anchored) {
        pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &groups_);
    }
    ~CompiledPattern() {
        pcre2_code_free(code_);
        pcre2_code_free(opening_);
        pcre2_code_free(anchored_);
    }
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    const pcre2_code* code() const { return code_; }
    const pcre2_code* opening() const { return opening_; }
    const pcre2_code* anchored() const { return anchored_; }
    int groups() const { return static_cast<int>(groups_); }

private:
    pcre2_code* code_;
    pcre2_code* opening_;
    pcre2_code* anchored_;
    std::uint32_t groups_ = 0;
};

// `validSubject`: a subject of well-formed UTF-16, checked once by the caller,
// lets every search skip the engine's own check of the rest of the subject,
// which would otherwise cost each search time in proportion to it.
std::uint32_t CompileOptions(const RegexEngine& engine, bool validSubject) {
    // UTF mode folds letters beyond ASCII too; without UCP, "\s" keeps to its six
    // ASCII spaces and never takes U+3000, the full-width space of Chinese pages.
    std::uint32_t options =
        PCRE2_UTF | PCRE2_DOLLAR_ENDONLY | PCRE2_NEVER_BACKSLASH_C | PCRE2_USE_OFFSET_LIMIT;
    if (!validSubject) options |= PCRE2_MATCH_INVALID_UTF;
    if (engine.IgnoreCase()) options |= PCRE2_CASELESS;
    if (engine.Multiline()) options |= PCRE2_MULTILINE;
    return options;
}

pcre2_code* CompileCode(std::u16string_view pattern, std::uint32_t options) {
    pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
    if (context == nullptr) return nullptr;
    // Set here, never left to how the library was built: "." must take CR and
    // stop at LF only.
    pcre2_set_newline(context, PCRE2_NEWLINE_LF);
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                     options, &error, &errorOffset, context);
    pcre2_compile_context_free(context);
    // Without JIT (an unsupported machine) the interpreter runs the same pattern.
    if (code != nullptr) pcre2_jit_compile(code, PCRE2_JIT_COMPLETE | PCRE2_JIT_PARTIAL_HARD);
    return code;
}

std::shared_ptr<const CompiledPattern> CompileNew(std::u16string_view pattern,
                                                  std::uint32_t options) {
    pcre2_code* code = CompileCode(pattern, options);
    if (code == nullptr) return nullptr;
    // The opening is searched for as written, with the pattern's own options,
    // so that it folds case exactly as the pattern does. A subject with a
    // lone surrogate is searched as a whole: the engine then keeps its
    // matches within the well-formed stretches, which tries at each opening
    // alone would not.
    pcre2_code* opening = nullptr;
    pcre2_code* anchored = nullptr;
    const std::u16string_view text = RegexOpening(pattern);
    constexpr std::uint32_t kOpeningOptions = PCRE2_UTF | PCRE2_CASELESS | PCRE2_USE_OFFSET_LIMIT;
    if (!text.empty() && (options & PCRE2_MATCH_INVALID_UTF) == 0) {
        opening = CompileCode(text, PCRE2_LITERAL | (options & kOpeningOptions));
        anchored = CompileCode(pattern, options | PCRE2_ANCHORED);
        if (opening == nullptr || anchored == nullptr) {
            pcre2_code_free(opening);
            pcre2_code_free(anchored);
            opening = nullptr;
            anchored = nullptr;
        }
    }
    return std::make_shared<const CompiledPattern>(code, opening, anchored);
}

// Compiled forms shared by every engine and thread: a compiled pattern is
// read-only while matching. An invalid pattern is remembered as none.
std::shared_ptr<const CompiledPattern> Compile(std::u16string_view pattern, std::uint32_t options) {
    static std::mutex mutex;
    static std::unordered_map<std::u16string, std::shared_ptr<const CompiledPattern>> cache;

    std::u16string key;
    key.reserve(pattern.size() + 2);
    key.push_back(static_cast<char16_t>(options >> 16));
    key.push_back(static_cast<char16_t>(options & 0xFFFF));
    key.append(pattern);
    {
        std::lock_guard lock(mutex);
        auto found = cache.find(key);
        if (found != cache.end()) return found->second;
    }
    auto compiled = CompileNew(pattern, options);
    std::lock_guard lock(mutex);
    if (cache.size() >= kCacheSize) cache.clear();
    cache.emplace(std::move(key), compiled);
    return compiled;
}

// Limits and a JIT stack for one search at a time: a JIT stack must not
// serve two searches at once.
class MatchSettings {
public:
    MatchSettings()
        : context_(pcre2_match_context_create(nullptr)),
          stack_(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr)) {
        if (context_ == nullptr) return;
        pcre2_set_match_limit(context_, kRegexStartSteps);
        pcre2_set_depth_limit(context_, kDepthLimit);
        if (stack_ != nullptr) pcre2_jit_stack_assign(context_, nullptr, stack_);
    }
    ~MatchSettings() {
        pcre2_match_context_free(context_);
        pcre2_jit_stack_free(stack_);
    }
    MatchSettings(const MatchSettings&) = delete;
    MatchSettings& operator=(const MatchSettings&) = delete;

    pcre2_match_context* context() const { return context_; }

private:
    pcre2_match_context* context_;
    pcre2_jit_stack* stack_;
};

// Settings lent to searches and kept for the next ones. Not one per thread: a
// thread's own object with a destructor is not safe in every C++ runtime
// (MinGW's frees its storage before the destructor runs at the thread's end).
class LentSettings {
public:
    LentSettings() {
        {
            std::lock_guard lock(mutex_);
            if (!idle_.empty()) {
                settings_ = std::move(idle_.back());
                idle_.pop_back();
                return;
            }
        }
        settings_ = std::make_unique<MatchSettings>();
    }
    ~LentSettings() {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(settings_));
    }
    LentSettings(const LentSettings&) = delete;
    LentSettings& operator=(const LentSettings&) = delete;

    const MatchSettings& operator*() const { return *settings_; }

private:
    static inline std::mutex mutex_;
    static inline std::vector<std::unique_ptr<MatchSettings>> idle_;
    std::unique_ptr<MatchSettings> settings_;
};

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

bool IsPairAt(std::u16string_view text, std::size_t at) {
    return at + 1 < text.size() && text[at] >= 0xD800 && text[at] <= 0xDBFF &&
           text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF;
}

// Every surrogate of `text` is one of a pair.
bool IsWellFormed(std::u16string_view text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] < 0xD800 || text[at] > 0xDFFF) continue;
        if (!IsPairAt(text, at)) return false;
        ++at;
    }
    return true;
}

// The position after `at`, over a whole surrogate pair.
std::size_t NextPosition(std::u16string_view text, std::size_t at) {
    return at + (IsPairAt(text, at) ? 2 : 1);
}

// A try that ran into a limit, or that reached the end of the text it sees
// (a partial match) before its end was the subject's.
bool IsLimit(int rc) {
    return rc == PCRE2_ERROR_PARTIAL || rc == PCRE2_ERROR_MATCHLIMIT ||
           rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
           rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

// Finds matches one after another within the subject's budget of work. A
// start position that runs into a limit is passed over; the matches before
// and after it stand. Once kRegexRunawayTries tries have run into a limit,
// the search ends with the matches found by then.
class BoundedSearch {
public:
    enum class Found { Match, None, Failed };

    BoundedSearch(const CompiledPattern& compiled, std::u16string_view subject, bool validSubject,
                  bool blockwise, pcre2_match_data* data, pcre2_match_data* openingData,
                  pcre2_match_context* context)
        : compiled_(compiled),
          blockwise_(blockwise),
          subject_(subject),
          units_(reinterpret_cast<PCRE2_SPTR>(subject.data())),
          data_(data),
          openingData_(openingData),
          context_(context),
          unchecked_(validSubject ? PCRE2_NO_UTF_CHECK : 0) {}

    // The pairs of the ovector the last match set.
    int Pairs() const { return pairs_; }
    // The steps the tries were allowed in all.
    std::uint64_t Work() const { return work_; }

    // The first match that starts at `start` or later; None as well once the
    // budget is spent.
    Found Next(std::size_t start) {
        if (compiled_.opening() == nullptr) return NextInWindows(start);
        return blockwise_ ? NextInBlocks(start) : NextAtOpenings(start);
    }

private:
    bool Spent() const { return runaways_ >= kRegexRunawayTries; }

    // The engine's result for the pattern, allowed `steps`; a match also
    // leaves its number of set pairs in `pairs_`, and a try that runs into a
    // limit is counted. The try sees the subject up to `end`, or up to
    // kTryReach past `last`, the last start position it may use.
    int Match(std::size_t start, std::size_t last, std::uint32_t options,
              std::uint32_t steps = kRegexStartSteps, std::size_t end = PCRE2_UNSET) {
        const std::size_t seen = std::min({subject_.size(), last + kTryReach, end});
        if (seen < subject_.size() && seen != end) options |= PCRE2_PARTIAL_HARD;
        pcre2_set_match_limit(context_, steps);
        work_ += steps;
        const pcre2_code* code = compiled_.code();
        if ((options & PCRE2_ANCHORED) != 0 && compiled_.anchored() != nullptr) {
            code = compiled_.anchored();
            options &= ~PCRE2_ANCHORED;
        }
        const int rc =
            pcre2_match(code, units_, seen, start, options | unchecked_, data_, context_);
        if (rc >= 0) pairs_ = rc;
        if (IsLimit(rc)) ++runaways_;
        return rc;
    }

    // Where the opening next occurs at `start` or later; none when nowhere,
    // or when the search for it failed (`failed_`).
    std::optional<std::size_t> Opening(std::size_t start) {
        if (start > subject_.size()) return std::nullopt;
        pcre2_set_offset_limit(context_, PCRE2_UNSET);
        // A literal search cannot backtrack: it costs what it scans.
        pcre2_set_match_limit(context_, UINT32_MAX);
        const int rc = pcre2_match(compiled_.opening(), units_, subject_.size(), start, unchecked_,
                                   openingData_, context_);
        if (rc < 0) {
            failed_ = rc != PCRE2_ERROR_NOMATCH;
            return std::nullopt;
        }
        return pcre2_get_ovector_pointer(openingData_)[0];
    }

    // Each block, from a place where the opening occurs to the next, gets one
    // try that sees the block alone, with work in proportion to its length.
    // No number of tries ends the search: their work adds up to the
    // subject's length times a constant.
    Found NextInBlocks(std::size_t start) {
        std::optional<std::size_t> at = Opening(std::max(start, nextBlock_));
        while (at) {
            const std::optional<std::size_t> next = Opening(NextPosition(subject_, *at));
            if (failed_) return Found::Failed;
            const std::size_t end = next.value_or(subject_.size());
            const std::size_t length = end - *at;
            const auto steps = static_cast<std::uint32_t>(std::min<std::size_t>(
                kRegexStartSteps, kRegexBlockStepsPerUnit * length + kRegexBlockBaseSteps));
            const int tried = Match(*at, *at, PCRE2_ANCHORED, steps, end);
            if (tried >= 0) {
                nextBlock_ = end;
                return Found::Match;
            }
            if (tried != PCRE2_ERROR_NOMATCH && !IsLimit(tried)) return Found::Failed;
            at = next;
        }
        return failed_ ? Found::Failed : Found::None;
    }

    // Each place where the opening occurs gets a try of its own: a linear
    // search finds it, and no try pays for the steps of another.
    Found NextAtOpenings(std::size_t start) {
        pcre2_set_offset_limit(context_, PCRE2_UNSET);
        const PCRE2_SIZE* opened = pcre2_get_ovector_pointer(openingData_);
        while (start <= subject_.size() && !Spent()) {
            const int rc = pcre2_match(compiled_.opening(), units_, subject_.size(), start,
                                       unchecked_, openingData_, context_);
            if (rc == PCRE2_ERROR_NOMATCH) return Found::None;
            if (rc < 0) return Found::Failed;
            const std::size_t at = opened[0];
            const int tried = Match(at, at, PCRE2_ANCHORED);
            if (tried >= 0) return Found::Match;
            if (tried != PCRE2_ERROR_NOMATCH && !IsLimit(tried)) return Found::Failed;
            start = NextPosition(subject_, at);
        }
        return Found::None;
    }

    // Without an opening the engine finds the start positions itself, one
    // window at a time; PCRE2's offset limit keeps them inside the window.
    Found NextInWindows(std::size_t start) {
        while (start <= subject_.size() && !Spent()) {
            const std::size_t last = std::min(subject_.size(), start + window_);
            pcre2_set_offset_limit(context_, last);
            const int rc = Match(start, last, 0);
            if (rc >= 0) return Found::Match;
            if (IsLimit(rc)) {
                window_ = std::max(window_ / 8, kSmallestWindow);
                const Found found = EachStartAlone(start, last);
                if (found != Found::None) return found;
            } else if (rc != PCRE2_ERROR_NOMATCH) {
                return Found::Failed;
            }
            if (last == subject_.size()) break;
            start = NextPosition(subject_, last);
        }
        return Found::None;
    }

    // Some start position from `first` to `last` ran into a limit: tries each
    // one by itself and passes over those that do.
    Found EachStartAlone(std::size_t first, std::size_t last) {
        for (std::size_t at = first; at <= last && !Spent(); at = NextPosition(subject_, at)) {
            const int rc = Match(at, at, PCRE2_ANCHORED);
            if (rc >= 0) return Found::Match;
            if (rc != PCRE2_ERROR_NOMATCH && !IsLimit(rc)) return Found::Failed;
        }
        return Found::None;
    }

    const CompiledPattern& compiled_;
    bool blockwise_;
    std::u16string_view subject_;
    PCRE2_SPTR units_;
    pcre2_match_data* data_;
    pcre2_match_data* openingData_;
    pcre2_match_context* context_;
    std::uint32_t unchecked_;
    std::size_t window_ = kFirstWindow;
    int runaways_ = 0;
    int pairs_ = 0;
    std::uint64_t work_ = 0;
    // Where the block after the last match begins: no opening lies before it.
    std::size_t nextBlock_ = 0;
    bool failed_ = false;
};

// Runs the engine's pattern over `subject`. Each match appends 2 * (groups + 1)
// spans: start and end of the match, then of each group (PCRE2_UNSET when it
// took no part). False when there is no collection to give.
bool FindAll(const RegexEngine& engine, std::u16string_view subject, int& groups,
             std::vector<std::size_t>& spans, std::uint64_t* work = nullptr) {
    if (subject.size() > static_cast<std::size_t>(INT_MAX)) return false;
    const bool valid = IsWellFormed(subject);
    auto compiled = Compile(engine.Pattern(), CompileOptions(engine, valid));
    if (compiled == nullptr) return false;
    const LentSettings lent;
    const MatchSettings& settings = *lent;
    if (settings.context() == nullptr) return false;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(compiled->code(), nullptr));
    if (data == nullptr) return false;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> openingData;
    if (compiled->opening() != nullptr) {
        openingData.reset(pcre2_match_data_create(1, nullptr));
        if (openingData == nullptr) return false;
    }

    groups = compiled->groups();
    const std::size_t slots = 2 * (static_cast<std::size_t>(groups) + 1);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    BoundedSearch search(*compiled, subject, valid, engine.Blockwise(), data.get(),
                         openingData.get(), settings.context());
    std::size_t start = 0;
    while (start <= subject.size()) {
        const BoundedSearch::Found found = search.Next(start);
        if (found == BoundedSearch::Found::Failed) return false;
        if (found == BoundedSearch::Found::None) break;
        for (std::size_t slot = 0; slot < slots; ++slot) {
            spans.push_back(slot < 2 * static_cast<std::size_t>(search.Pairs()) ? ovector[slot]
                                                                                : PCRE2_UNSET);
        }
        if (!engine.Global()) break;
        const std::size_t end = ovector[1];
        start = end > ovector[0] ? end : NextPosition(subject, end);
    }
    if (work != nullptr) *work = search.Work();
    return true;
}

// Expands `replacement` for one match: $1 to $99, $&, $`, $' and $$.
void AppendReplacement(std::u16string& out, std::u16string_view replacement,
                       const RegexMatch& match, std::u16string_view before,
                       std::u16string_view after) {
    auto digit = [&](std::size_t at) {
        return at < replacement.size() && replacement[at] >= u'0' && replacement[at] <= u'9'
                   ? replacement[at] - u'0'
                   : -1;
    };
    const int groups = match.SubMatchCount();
    for (std::size_t at = 0; at < replacement.size(); ++at) {
        char16_t next = at + 1 < replacement.size() ? replacement[at + 1] : u'\0';
        int one = digit(at + 1);
        int two = one >= 0 && digit(at + 2) >= 0 ? one * 10 + digit(at + 2) : -1;
        if (replacement[at] != u'$') {
            out.push_back(replacement[at]);
            continue;
        }
        if (next == u'$') {
            out.push_back(u'$');
        } else if (next == u'&') {
            out.append(match.Value());
        } else if (next == u'`') {
            out.append(before);
        } else if (next == u'\'') {
            out.append(after);
        } else if (two >= 1 && two <= groups) {
            out.append(match.SubMatch(two - 1));
            ++at;
        } else if (one >= 1 && one <= groups) {
            out.append(match.SubMatch(one - 1));
        } else {
            out.push_back(u'$');
            continue;
        }
        ++at;
    }
}

}  // namespace

std::u16string_view RegexMatch::Span(int slot) const {
    std::size_t begin = spans_[2 * slot];
    std::size_t end = spans_[2 * slot + 1];
    if (begin == PCRE2_UNSET || end < begin) return {};
    return subject_.substr(begin, end - begin);
}

std::u16string_view RegexMatch::SubMatch(int index) const {
    if (index < 0 || index >= groups_) return {};
    return Span(index + 1);
}

int RegexMatch::SubMatchIndex(int index) const {
    if (index < 0 || index >= groups_) return -1;
    std::size_t begin = spans_[2 * (index + 1)];
    return begin == PCRE2_UNSET ? -1 : static_cast<int>(begin);
}

RegexMatchCollection::RegexMatchCollection(std::u16string subject, int groups,
                                           std::vector<std::size_t> spans)
    : subject_(std::move(subject)),
      groups_(groups),
      count_(static_cast<int>(spans.size() / (2 * (static_cast<std::size_t>(groups) + 1)))),
      spans_(std::move(spans)) {}

std::optional<RegexMatch> RegexMatchCollection::Item(int index) const {
    if (index < 0 || index >= count_) return std::nullopt;
    std::size_t slots = 2 * (static_cast<std::size_t>(groups_) + 1);
    return RegexMatch(subject_, spans_.data() + slots * static_cast<std::size_t>(index), groups_);
}

std::shared_ptr<const RegexMatchCollection> RegexEngine::Execute(std::u16string subject) const {
    int groups = 0;
    std::vector<std::size_t> spans;
    if (!FindAll(*this, subject, groups, spans)) return nullptr;
    return std::shared_ptr<const RegexMatchCollection>(
        new RegexMatchCollection(std::move(subject), groups, std::move(spans)));
}

bool RegexEngine::Visit(std::u16string_view subject,
                        const std::function<void(const RegexMatch&)>& visit,
                        std::uint64_t* work) const {
    int groups = 0;
    std::vector<std::size_t> spans;
    if (!FindAll(*this, subject, groups, spans, work)) return false;
    const std::size_t slots = 2 * (static_cast<std::size_t>(groups) + 1);
    for (std::size_t first = 0; first < spans.size(); first += slots)
        visit(RegexMatch(subject, spans.data() + first, groups));
    return true;
}

std::optional<std::u16string> RegexEngine::Replace(std::u16string_view subject,
                                                   std::u16string_view replacement) const {
    auto matches = Execute(std::u16string(subject));
    if (matches == nullptr) return std::nullopt;
    std::u16string out;
    std::size_t copied = 0;
    for (int index = 0; index < matches->Count(); ++index) {
        RegexMatch match = *matches->Item(index);
        auto begin = static_cast<std::size_t>(match.FirstIndex());
        std::size_t end = begin + match.Value().size();
        out.append(subject.substr(copied, begin - copied));
        AppendReplacement(out, replacement, match, subject.substr(0, begin), subject.substr(end));
        copied = end;
    }
    out.append(subject.substr(copied));
    return out;
}

}  // namespace lodexa
