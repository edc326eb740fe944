#include "harvest/search_harvester.h"

#include "harvest/harvest_patterns.h"
#include "harvest/keyword_encoder.h"
#include "match/regex_matcher.h"
#include "net/utf8_to_gbk.h"
#include "platform/gbk.h"

namespace lodexa {

Text BeginSearchStep(std::int32_t& pageCounter, const Text& keyword, const Text& host) {
    // Wraps instead of overflowing after 2^31 ticks.
    pageCounter = static_cast<std::int32_t>(static_cast<std::uint32_t>(pageCounter) + 1U);
    return "http://" + host + "/search/index.php?_d=company&_a=company_s_search&f=search&terms=" +
           KeywordEncoder(keyword) + "&p=" + DecimalText(pageCounter);
}

void FinishSearchStep(const ByteText& body, ReportList& workList, StatusTexts& status) {
    RegexMatcher matcher;
    matcher.Create(SearchResultPattern(), Utf8ToGbk(ToText(body)));
    for (int match = 1; match <= matcher.MatchCount(); ++match) {
        const int row = workList.AppendRow();
        workList.SetCellText(row, 1, matcher.SubMatchText(match, 1));
        workList.SetCellText(row, 0, matcher.SubMatchText(match, 2));
    }
    status.SetStatusText(0, Gbk(u"搜索结果：") + DecimalText(workList.RowCount()) + Gbk(u"条"));
}

void SearchHarvester(std::int32_t& pageCounter, const Text& keyword, const Text& host,
                     const PageFetch& fetch, ReportList& workList, StatusTexts& status) {
    FinishSearchStep(fetch(BeginSearchStep(pageCounter, keyword, host)), workList, status);
}

}  // namespace lodexa
