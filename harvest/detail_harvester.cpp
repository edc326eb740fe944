#include "harvest/detail_harvester.h"

#include <algorithm>

#include "harvest/harvest_patterns.h"
#include "match/page_matcher.h"
#include "net/page_body.h"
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
    // Group 7, the mail link's visible text, is not kept.
    for (std::vector<Text>& texts :
         MatchPage(CompanyPagePattern(), page.download.body, {1, 2, 3, 4, 5, 6, 8})) {
        page.companies.push_back({.name = std::move(texts[0]),
                                  .contact = std::move(texts[1]),
                                  .telephone = std::move(texts[2]),
                                  .mobile = std::move(texts[3]),
                                  .fax = std::move(texts[4]),
                                  .mail = MailAddress(std::move(texts[5])),
                                  .address = std::move(texts[6])});
    }
    ReleasePageBody(page.download.body);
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
