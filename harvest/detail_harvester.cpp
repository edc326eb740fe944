#include "harvest/detail_harvester.h"

#include "harvest/harvest_patterns.h"
#include "match/regex_matcher.h"
#include "net/utf8_to_gbk.h"
#include "platform/gbk.h"

namespace lodexa {
namespace {

// The mail link's address runs up to "subject="; the "?" or "&" before that
// belongs to the link, not to the address.
Text MailAddress(Text linkAddress) {
    if (linkAddress.ends_with('?') || linkAddress.ends_with('&')) linkAddress.pop_back();
    return linkAddress;
}

bool IsListed(const ReportList& companyList, const Text& title, const Text& name) {
    return companyList.FindRow(title) != -1 || (!name.empty() && companyList.FindRow(name) != -1);
}

}  // namespace

CompanyPage ReadCompanyPage(const PageFetch& fetch, const Text& url) {
    CompanyPage page{fetch(url), {}};
    if (page.download.failure != DownloadFailure::None) return page;
    RegexMatcher matcher;
    matcher.Create(CompanyPagePattern(), Utf8ToGbk(ToText(page.download.body)));
    page.download.body.clear();
    // Group 7, the mail link's visible text, is not kept.
    for (int match = 1; match <= matcher.MatchCount(); ++match) {
        page.companies.push_back({.name = matcher.SubMatchText(match, 1),
                                  .contact = matcher.SubMatchText(match, 2),
                                  .telephone = matcher.SubMatchText(match, 3),
                                  .mobile = matcher.SubMatchText(match, 4),
                                  .fax = matcher.SubMatchText(match, 5),
                                  .mail = MailAddress(matcher.SubMatchText(match, 6)),
                                  .address = matcher.SubMatchText(match, 8)});
    }
    return page;
}

std::optional<Text> DetailHarvester::BeginStep(ReportList& workList) {
    int row = workList.SelectedRow();
    if (row == -1 || row == visitedRow_) {
        if (row + 1 >= workList.RowCount()) return std::nullopt;
        workList.SelectRow(++row);
    }
    return workList.GetCellText(row, 1);
}

RetryDecision DetailHarvester::FinishStep(const CompanyPage& page, ReportList& workList,
                                          ReportList& companyList, StatusTexts& status) {
    const RetryDecision decision = retries_.After(page.download, plan_);
    const int row = workList.SelectedRow();
    LogRetryDecision(workList.GetCellText(row, 1), page.download, decision);
    if (decision.action == RetryDecision::Action::Retry) return decision;
    retries_.Reset();
    if (decision.action == RetryDecision::Action::GiveUp) ++failedCompanies_;
    for (const Company& company : page.companies) {
        if (IsListed(companyList, workList.GetCellText(row, 0), company.name)) continue;
        AppendRecord(companyList, company);
    }
    visitedRow_ = row;
    workList.SelectRow(row + 1);
    status.SetStatusText(StatusPart::CompanyCount,
                         Gbk(u"名录搜索结果：") + DecimalText(companyList.RowCount()) + Gbk(u"条"));
    return decision;
}

void DetailHarvester::Resume(const CompanyWalkPosition& position, ReportList& workList) {
    Forget();
    workList.SelectRow(position.cursor);
    visitedRow_ = position.visitedRow;
}

bool DetailHarvester::VisitedAll(const ReportList& workList) const {
    const int last = workList.RowCount() - 1;
    return last == -1 || (workList.SelectedRow() == last && visitedRow_ == last);
}

}  // namespace lodexa
