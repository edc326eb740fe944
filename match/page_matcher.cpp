#include "match/page_matcher.h"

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

}  // namespace

std::vector<std::vector<Text>> MatchPage(std::string_view pattern, std::string_view page,
                                         std::initializer_list<int> groups) {
    RegexEngine engine;
    engine.SetIgnoreCase(true);
    engine.SetMultiline(true);
    engine.SetGlobal(true);
    engine.SetPattern(ToUtf16(pattern, CodePage::Gbk));
    std::u16string text = PageTexts().Take();
    Utf16ThroughGbk(page, text);
    std::vector<std::vector<Text>> matches;
    engine.Visit(text, [&](const RegexMatch& match) {
        std::vector<Text>& texts = matches.emplace_back();
        texts.reserve(groups.size());
        for (int group : groups)
            texts.push_back(FromUtf16(match.SubMatch(group - 1), CodePage::Gbk));
    });
    PageTexts().Give(text);
    return matches;
}

}  // namespace lodexa
