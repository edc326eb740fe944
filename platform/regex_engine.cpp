#define PCRE2_CODE_UNIT_WIDTH 16
#include "platform/regex_engine.h"

#include <pcre2.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace lodexa {
namespace {

// Bounds for one start position: thousands of times what the harvest patterns
// need at a listing or a company block, low enough that a start position where
// a pattern backtracks without end is given up within milliseconds.
constexpr std::uint32_t kMatchLimit = 1'000'000;
constexpr std::uint32_t kDepthLimit = 1'000'000;
// Matching one subject stops after this time, keeping the matches found by then.
constexpr std::chrono::milliseconds kTimeBudget(1000);
// A search looks for the start of its next match within a window of the
// subject, so that the time budget is looked at between windows; a window
// whose search is slow makes the next ones smaller.
constexpr std::size_t kFirstWindow = 65536;
constexpr std::size_t kSmallestWindow = 256;
constexpr std::chrono::milliseconds kSlowWindow(20);
constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;
// The harvesters use two fixed patterns; a few more leave room for other callers.
constexpr std::size_t kCacheSize = 32;

class CompiledPattern {
public:
    explicit CompiledPattern(pcre2_code* code) : code_(code) {
        pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &groups_);
    }
    ~CompiledPattern() { pcre2_code_free(code_); }
    CompiledPattern(const CompiledPattern&) = delete;
    CompiledPattern& operator=(const CompiledPattern&) = delete;

    const pcre2_code* code() const { return code_; }
    int groups() const { return static_cast<int>(groups_); }

private:
    pcre2_code* code_;
    std::uint32_t groups_ = 0;
};

std::uint32_t CompileOptions(const RegexEngine& engine) {
    // UTF mode folds letters beyond ASCII too; without UCP, "\s" keeps to its six
    // ASCII spaces and never takes U+3000, the full-width space of Chinese pages.
    std::uint32_t options = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_DOLLAR_ENDONLY |
                            PCRE2_NEVER_BACKSLASH_C | PCRE2_USE_OFFSET_LIMIT;
    if (engine.IgnoreCase()) options |= PCRE2_CASELESS;
    if (engine.Multiline()) options |= PCRE2_MULTILINE;
    return options;
}

std::shared_ptr<const CompiledPattern> CompileNew(std::u16string_view pattern,
                                                  std::uint32_t options) {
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
    if (code == nullptr) return nullptr;
    // Without JIT (an unsupported machine) the interpreter runs the same pattern.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    return std::make_shared<const CompiledPattern>(code);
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
        pcre2_set_match_limit(context_, kMatchLimit);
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

// The position after `at`, over a whole surrogate pair.
std::size_t NextPosition(std::u16string_view text, std::size_t at) {
    return at + (IsPairAt(text, at) ? 2 : 1);
}

bool IsLimit(int rc) {
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
           rc == PCRE2_ERROR_HEAPLIMIT || rc == PCRE2_ERROR_JIT_STACKLIMIT;
}

// Finds matches one after another within the time budget. A start position
// that runs into a limit is passed over; the matches before and after it stand.
class BoundedSearch {
public:
    using Clock = std::chrono::steady_clock;
    enum class Found { Match, None, Failed };

    BoundedSearch(const pcre2_code* code, std::u16string_view subject, pcre2_match_data* data,
                  pcre2_match_context* context)
        : code_(code),
          subject_(subject),
          units_(reinterpret_cast<PCRE2_SPTR>(subject.data())),
          data_(data),
          context_(context),
          deadline_(Clock::now() + kTimeBudget) {}

    // The pairs of the ovector the last match set.
    int Pairs() const { return pairs_; }

    // The first match that starts at `start` or later; None as well once the
    // time is up.
    Found Next(std::size_t start) {
        while (start <= subject_.size()) {
            if (Clock::now() >= deadline_) return Found::None;
            const std::size_t last = std::min(subject_.size(), start + window_);
            pcre2_set_offset_limit(context_, last);
            const Clock::time_point began = Clock::now();
            const int rc = Match(start, 0);
            if (Clock::now() - began > kSlowWindow) {
                window_ = std::max(window_ / 8, kSmallestWindow);
            }
            if (rc >= 0) return Found::Match;
            if (IsLimit(rc)) {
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

private:
    // The engine's result; a match also leaves its number of set pairs in `pairs_`.
    int Match(std::size_t start, std::uint32_t options) {
        const int rc = pcre2_match(code_, units_, subject_.size(), start, options, data_, context_);
        if (rc >= 0) pairs_ = rc;
        return rc;
    }

    // Some start position from `first` to `last` ran into a limit: tries each
    // one by itself and passes over those that do.
    Found EachStartAlone(std::size_t first, std::size_t last) {
        for (std::size_t at = first; at <= last; at = NextPosition(subject_, at)) {
            if (Clock::now() >= deadline_) return Found::None;
            const int rc = Match(at, PCRE2_ANCHORED);
            if (rc >= 0) return Found::Match;
            if (rc != PCRE2_ERROR_NOMATCH && !IsLimit(rc)) return Found::Failed;
        }
        return Found::None;
    }

    const pcre2_code* code_;
    std::u16string_view subject_;
    PCRE2_SPTR units_;
    pcre2_match_data* data_;
    pcre2_match_context* context_;
    Clock::time_point deadline_;
    std::size_t window_ = kFirstWindow;
    int pairs_ = 0;
};

// Runs the engine's pattern over `subject`. Each match appends 2 * (groups + 1)
// spans: start and end of the match, then of each group (PCRE2_UNSET when it
// took no part). False when there is no collection to give.
bool FindAll(const RegexEngine& engine, std::u16string_view subject, int& groups,
             std::vector<std::size_t>& spans) {
    if (subject.size() > static_cast<std::size_t>(INT_MAX)) return false;
    auto compiled = Compile(engine.Pattern(), CompileOptions(engine));
    if (compiled == nullptr) return false;
    const LentSettings lent;
    const MatchSettings& settings = *lent;
    if (settings.context() == nullptr) return false;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(compiled->code(), nullptr));
    if (data == nullptr) return false;

    groups = compiled->groups();
    const std::size_t slots = 2 * (static_cast<std::size_t>(groups) + 1);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    BoundedSearch search(compiled->code(), subject, data.get(), settings.context());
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
