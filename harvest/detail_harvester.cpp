#include "harvest/detail_harvester.h"

#include "harvest/harvest_patterns.h"
#include "match/regex_matcher.h"
#include "net/utf8_to_gbk.h"
#include "platform/gbk.h"

namespace lodexa {

Text BeginDetailStep(const ReportList& workList) {
    return workList.GetCellText(workList.SelectedRow(), 1);
}

void FinishDetailStep(const ByteText& body, ReportList& workList, ReportList& companyList,
                      StatusTexts& status) {
    RegexMatcher matcher;
    matcher.Create(CompanyPagePattern(), Utf8ToGbk(ToText(body)));
    for (int match = 1; match <= matcher.MatchCount(); ++match) {
        const int selected = workList.SelectedRow();
        if (selected == -1) continue;
        // The duplicate test uses the work list's title, not the name on the page.
        if (companyList.FindRow(workList.GetCellText(selected, 0)) != -1) continue;
        const int row = companyList.AppendRow();
        int column = 0;
        for (int group : {1, 2, 3, 4, 5, 6, 8}) {
            companyList.SetCellText(row, column++, matcher.SubMatchText(match, group));
        }
    }
    workList.SelectRow(workList.SelectedRow() + 1);
    status.SetStatusText(1,
                         Gbk(u"名录搜索结果：") + DecimalText(companyList.RowCount()) + Gbk(u"条"));
}

void DetailHarvester(const PageFetch& fetch, ReportList& workList, ReportList& companyList,
                     StatusTexts& status) {
    FinishDetailStep(fetch(BeginDetailStep(workList)), workList, companyList, status);
}

}  // namespace lodexa
