#include "match/page_matcher.h"

#include <algorithm>
#include <string>

#include "core/buffer_pool.h"
#include "platform/codepage.h"
#include "platform/regex_engine.h"

namespace lodexa {
namespace {

// One text for each of the two walks; a page above 8 MiB gives its storage back.
BufferPool<std::u16string>& PageTexts() {
    static BufferPool<std::u16string> texts(2, 8 << 20);
    return texts;
}

// `page` without its zero bytes, copied only when it holds any.
std::string_view WithoutZeroBytes(std::string_view page, std::string& copy) {
    if (page.find('\0') == std::string_view::npos) return page;
    copy.reserve(page.size());
    std::copy_if(page.begin(), page.end(), std::back_inserter(copy), [](char c) { return c != 0; });
    return copy;
}

bool IsLineBreak(char16_t unit) {
    return unit == u'\r' || unit == u'\n';
}

bool IsBlank(char16_t unit) {
    return unit == u' ' || unit == u'\t';
}

// Each line break of `text`, CR LF, LF or CR, with the spaces and tabs around
// it and the line breaks after it, becomes one space, in place: a value
// written over two indented lines is shown one space apart.
void LineBreaksToSpaces(std::u16string& text) {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!IsLineBreak(text[at])) {
            text[kept++] = text[at];
            continue;
        }
        while (kept > 0 && IsBlank(text[kept - 1]))
            --kept;
        while (at + 1 < text.size() && (IsLineBreak(text[at + 1]) || IsBlank(text[at + 1])))
            ++at;
        text[kept++] = u' ';
    }
    text.resize(kept);
}

}  // namespace

std::vector<std::vector<Text>> MatchPage(std::string_view pattern, std::string_view page,
                                         std::initializer_list<int> groups, std::uint64_t* work) {
    RegexEngine engine;
    engine.SetIgnoreCase(true);
    engine.SetMultiline(true);
    engine.SetGlobal(true);
    engine.SetBlockwise(true);
    engine.SetPattern(ToUtf16(pattern, CodePage::Gbk));
    std::u16string text = PageTexts().Take();
    std::string readable;
    Utf16ThroughGbk(WithoutZeroBytes(page, readable), text);
    LineBreaksToSpaces(text);
    std::vector<std::vector<Text>> matches;
    engine.Visit(
        text,
        [&](const RegexMatch& match) {
            std::vector<Text>& texts = matches.emplace_back();
            texts.reserve(groups.size());
            for (int group : groups)
                texts.push_back(FromUtf16(match.SubMatch(group - 1), CodePage::Gbk));
        },
        work);
    PageTexts().Give(text);
    return matches;
}

}  // namespace lodexa
