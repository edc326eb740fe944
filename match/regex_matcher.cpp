/*
 * Runs a pattern once over a GBK subject through RegexEngine. It keeps the engine, the match
 * collection and a copy of the subject for the accessors. Create converts the pattern and subject
 * to UTF-16, optionally after turning a marker text into a double quote. The accessors count
 * matches and groups from 1, convert results back to GBK, and give positions as GBK byte offsets
 * into the stored subject, or -1.
 */
#include "match/regex_matcher.h"

#include "platform/codepage.h"

namespace lodexa {
namespace {

// TextFind counts from 1 here, so `found - 1` is the byte index and the next search starts just
// past the last replacement. For "a", the marker, "b", the result is a, a double quote, b.
Text ReplaceQuoteMarks(std::string_view pattern) {
    static const Text mark = FromUtf16(u"#引号", CodePage::Gbk);
    Text out;
    std::size_t copied = 0;
    for (int found = TextFind(pattern, mark); found != -1;
         found = TextFind(pattern, mark, static_cast<int>(copied) + 1)) {
        auto at = static_cast<std::size_t>(found - 1);
        out.append(pattern.substr(copied, at - copied));
        out.push_back('"');
        copied = at + mark.size();
    }
    out.append(pattern.substr(copied));
    return out;
}

}  // namespace

bool RegexMatcher::Create(std::string_view pattern, std::string_view subject, bool caseSensitive,
                          bool multiLine, bool global, bool quoteEscape) {
    // The old engine and matches go first, so nothing from an earlier pattern is left in place.
    engine_.reset();
    matches_.reset();
    auto engine = std::make_shared<RegexEngine>();
    engine->SetIgnoreCase(!caseSensitive);
    engine->SetMultiline(multiLine);
    engine->SetGlobal(global);
    engine->SetPattern(
        ToUtf16(quoteEscape ? ReplaceQuoteMarks(pattern) : Text(pattern), CodePage::Gbk));
    matches_ = engine->Execute(ToUtf16(subject, CodePage::Gbk));
    // The engine is kept even when Execute gave no matches, so GetPattern and Replace still work;
    // only the result reports the failure.
    engine_ = std::move(engine);
    // The GBK subject is kept for Replace and ByteOffset, which both work from it.
    subject_ = Text(subject);
    return matches_ != nullptr;
}

Text RegexMatcher::GetPattern() const {
    return engine_ ? FromUtf16(engine_->Pattern(), CodePage::Gbk) : Text();
}

Text RegexMatcher::Replace(std::string_view replacement) const {
    if (!engine_) return Text();
    auto replaced =
        engine_->Replace(ToUtf16(subject_, CodePage::Gbk), ToUtf16(replacement, CodePage::Gbk));
    return replaced ? FromUtf16(*replaced, CodePage::Gbk) : Text();
}

int RegexMatcher::MatchCount() const {
    return matches_ ? matches_->Count() : 0;
}

Text RegexMatcher::MatchText(int match, int* position) const {
    auto item = Item(match);
    if (position != nullptr) *position = item ? ByteOffset(item->FirstIndex()) : -1;
    return item ? FromUtf16(item->Value(), CodePage::Gbk) : Text();
}

Text RegexMatcher::SubMatchText(int match, int group, int* position) const {
    auto item = Item(match);
    if (position != nullptr) *position = item ? ByteOffset(item->SubMatchIndex(group - 1)) : -1;
    return item ? FromUtf16(item->SubMatch(group - 1), CodePage::Gbk) : Text();
}

int RegexMatcher::SubMatchCount() const {
    // The group count is read from the first match, so it is 0 when nothing matched.
    auto first = Item(1);
    return first ? first->SubMatchCount() : 0;
}

std::optional<RegexMatch> RegexMatcher::Item(int match) const {
    return matches_ ? matches_->Item(match - 1) : std::nullopt;
}

// The byte offset of a character index, counted over the stored subject
// itself: a text search for the matched text could land on an earlier
// occurrence of the same text.
int RegexMatcher::ByteOffset(int index) const {
    if (index < 0) return -1;
    return static_cast<int>(GbkByteOffset(subject_, static_cast<std::size_t>(index)));
}

}  // namespace lodexa
