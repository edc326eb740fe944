/*
 * Reads company pages and runs the company walk over the work list. ReadCompanyPage fetches a
 * page, makes it readable, turns each matched company block into a Company and releases the body.
 * A step is BeginStep, which picks a row and records it in visiting_ and visit_, then FinishStep
 * with that row's page, which sends a failure to waiting_ and a success to TakeCompanies. Settle
 * turns waiting rows whose tries are spent into not-taken entries. Position and Resume save and
 * restore the walk, and Resume clears it first through Forget.
 */
#include "harvest/detail_harvester.h"

#include <algorithm>
#include <iterator>

#include "harvest/harvest_patterns.h"
#include "match/page_matcher.h"
#include "net/page_body.h"
#include "net/readable_page.h"
#include "platform/gbk.h"
#include "platform/log.h"

namespace lodexa {
namespace {

// The mail link's address runs up to "subject="; the "?" or "&" before that
// belongs to the link, not to the address.
Text MailAddress(Text linkAddress) {
    if (linkAddress.ends_with('?') || linkAddress.ends_with('&')) linkAddress.pop_back();
    return linkAddress;
}

// The name is looked up only when it is non-empty, so an empty name never matches a row whose cell
// is empty.
bool IsListed(const ReportList& companyList, const Text& title, const Text& name) {
    return companyList.FindRow(title) != -1 || (!name.empty() && companyList.FindRow(name) != -1);
}

}  // namespace

CompanyPage ReadCompanyPage(const PageFetch& fetch, const Text& url) {
    // A failed download returns with no companies, and before ReleasePageBody, so its body stays
    // in the result.
    CompanyPage page{fetch(url), {}};
    MakeReadable(page.download);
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

std::optional<Text> DetailHarvester::BeginStep(ReportList& workList, TimePoint now, bool held) {
    // The order gives precedence: queued retakes first, then a failed page that is due, then the
    // cursor's next row.
    if (!retake_.empty()) {
        visit_ = Visit::Retake;
        visiting_ = retake_.front();
        return workList.GetCellText(visiting_, 1);
    }
    // While the site is held, the row that has waited longest is taken whether or not its pause
    // has ended.
    if (const auto due = held ? waiting_.Longest() : waiting_.Due(now)) {
        visit_ = Visit::Retry;
        visiting_ = *due;
        return workList.GetCellText(visiting_, 1);
    }
    int row = workList.SelectedRow();
    // With nothing selected, or the selected row already visited, the cursor moves one row on.
    // With 5 rows and row 4 visited, 4 + 1 >= 5, so nothing is downloaded and the cursor stays. An
    // empty list gives 0 >= 0, with the same result.
    if (row == -1 || row == visitedRow_) {
        if (row + 1 >= workList.RowCount()) return std::nullopt;
        workList.SelectRow(++row);
    }
    visit_ = Visit::Fresh;
    visiting_ = row;
    return workList.GetCellText(row, 1);
}

void DetailHarvester::FinishStep(const CompanyPage& page, long long asked, ReportList& workList,
                                 ReportList& companyList, StatusTexts& status, bool counts,
                                 TimePoint now) {
    // The row comes from BeginStep, so each FinishStep must follow the BeginStep of the same step.
    const int row = visiting_;
    // The retake leaves the queue even when its page failed; the failure then waits in waiting_
    // like any other.
    if (visit_ == Visit::Retake) retake_.pop_front();
    if (page.download.failure != DownloadFailure::None) {
        waiting_.Failed(row, FailureNote::Of(page.download), asked, now, plan_, counts);
        LogFailure(workList.GetCellText(row, 1), page.download,
                   counts ? "tried again later" : "the site is down");
    } else {
        waiting_.Remove(row);
        TakeCompanies(page, workList, row, companyList);
    }
    // Only a fresh visit moves the cursor. A retry of row 2 while the cursor is on row 7 leaves it
    // on row 7.
    if (visit_ == Visit::Fresh) {
        visitedRow_ = row;
        workList.SelectRow(row + 1);
    }
    status.SetStatusText(StatusPart::CompanyCount, CompanyCountText(companyList.RowCount()));
}

bool DetailHarvester::Settle(long long latestAnswered, const ReportList& workList) {
    const std::vector<WaitingPages::GivenUp> settled = waiting_.TakeSettled(latestAnswered);
    for (const WaitingPages::GivenUp& given : settled) {
        notTaken_.Add(given.page, ReasonOf(given.why), workList);
        LogNote(LogRoom::Harvest, workList.GetCellText(given.page, kListingAddress) + ": given up");
    }
    return !settled.empty();
}

Text CompanyCountText(int companies) {
    return Gbk(u"名录搜索结果：") + DecimalText(companies) + Gbk(u"条");
}

void DetailHarvester::TakeCompanies(const CompanyPage& page, const ReportList& workList, int row,
                                    ReportList& companyList) {
    const Text& address = workList.GetCellText(row, kListingAddress);
    if (page.companies.empty()) {
        notTaken_.Add(row, kReasonNoCompany, workList);
        LogNote(LogRoom::Harvest, address + ": no company found in the page");
    } else {
        notTaken_.Taken(address);
        // The company's other listings need not be tried again: each is a
        // duplicate of the company taken, and counted so.
        auto sameCompany = [&](int other) {
            // The count rises inside the predicate, once for each waiting or queued row that
            // shares the address.
            const bool same =
                other != row && workList.GetCellText(other, kListingAddress) == address;
            duplicates_ += same ? 1 : 0;
            return same;
        };
        waiting_.RemoveIf(sameCompany);
        std::erase_if(retake_, sameCompany);
    }
    for (const Company& company : page.companies) {
        // Column 0, the work row's title, is checked along with the company name, so a duplicate
        // on either one is left out.
        if (IsListed(companyList, workList.GetCellText(row, 0), company.name)) {
            ++duplicates_;
            LogNote(LogRoom::Harvest, address + ": listed already, left out");
            continue;
        }
        AppendRecord(companyList, company);
    }
}

void DetailHarvester::RetakeFailed() {
    for (const int row : notTaken_.GivenUpRows()) {
        // The check keeps each row in the queue at most once when this is called again.
        if (std::find(retake_.begin(), retake_.end(), row) == retake_.end()) retake_.push_back(row);
    }
}

void DetailHarvester::Forget() {
    visitedRow_ = -1;
    visiting_ = -1;
    visit_ = Visit::Fresh;
    // Every field is reset except plan_, so the retry plan survives the emptying of the lists.
    waiting_ = WaitingPages();
    notTaken_.Forget();
    retake_.clear();
    duplicates_ = 0;
    unreadableBefore_ = 0;
}

CompanyWalkPosition DetailHarvester::Position(const ReportList& workList) const {
    return {.cursor = workList.SelectedRow(),
            .visitedRow = visitedRow_,
            .notTaken = notTaken_.Saved(),
            .waitingRows = waiting_.Saved(),
            .duplicates = duplicates_,
            .unreadable = unreadableBefore_};
}

void DetailHarvester::Resume(const CompanyWalkPosition& position, ReportList& workList) {
    // Forget runs first, so nothing from the walk under way survives into the restored one.
    Forget();
    workList.SelectRow(position.cursor);
    visitedRow_ = position.visitedRow;
    notTaken_.Restore(position.notTaken, workList);
    std::vector<WaitingPage> waiting;
    // Waiting rows outside the work list are dropped. With 8 rows, a saved page 10 or -1 is not
    // restored.
    std::copy_if(
        position.waitingRows.begin(), position.waitingRows.end(), std::back_inserter(waiting),
        [&](const WaitingPage& row) { return row.page >= 0 && row.page < workList.RowCount(); });
    waiting_.Restore(waiting);
    duplicates_ = position.duplicates;
    unreadableBefore_ = position.unreadable;
}

bool DetailHarvester::VisitedAll(const ReportList& workList) const {
    if (!retake_.empty() || !waiting_.Empty()) return false;
    const int last = workList.RowCount() - 1;
    // An empty list counts as fully visited once nothing waits. Otherwise both the cursor and the
    // last visited row must be the last row.
    return last == -1 || (workList.SelectedRow() == last && visitedRow_ == last);
}

}  // namespace lodexa
