#pragma once
// The company walk: the work list's selection is its cursor. Each step
// downloads the page of the company under the cursor once, appends the
// company to the company list unless its title or its name is listed already,
// and moves the cursor one row on. On the last row it waits, without
// downloading, until more rows arrive. Companies given up on are remembered
// and can be taken again, without moving the cursor; a company whose page
// failed is tried again later, between others, without moving it either.

#include <deque>
#include <optional>
#include <vector>

#include "core/company.h"
#include "core/not_taken_row.h"
#include "core/report_list.h"
#include "core/status_texts.h"
#include "core/waiting_page.h"
#include "harvest/not_taken.h"
#include "harvest/page_fetch.h"
#include "harvest/retry_plan.h"
#include "harvest/waiting_pages.h"

namespace lodexa {

// Where the company walk stands: the work list's selection, its cursor, the
// row it visited last (-1 before the first), the companies not taken (given
// up on, or whose page held none) and the rows that wait for a later try, the
// companies left out as listed already, and pages that held no company that
// an earlier version's journal kept only as a number.
struct CompanyWalkPosition {
    int cursor = -1;
    int visitedRow = -1;
    std::vector<NotTakenRow> notTaken;
    std::vector<WaitingPage> waitingRows;
    int duplicates = 0;
    int unreadable = 0;

    bool operator==(const CompanyWalkPosition&) const = default;
};

// A company page as the worker read it: what became of the download and the
// company blocks it holds, in page order.
struct CompanyPage {
    PageDownload download;
    std::vector<Company> companies;
};

// Downloads the company page at `url` and matches its company blocks; runs on
// any thread.
CompanyPage ReadCompanyPage(const PageFetch& fetch, const Text& url);

class DetailHarvester {
public:
    using TimePoint = WaitingPages::TimePoint;

    explicit DetailHarvester(RetryPlan plan = {}) : plan_(plan) {}
    DetailHarvester(const DetailHarvester&) = delete;
    DetailHarvester& operator=(const DetailHarvester&) = delete;

    // The address of the company to download in this step, at `now`: a
    // company given up on and taken again first, then one whose page failed
    // and whose pause is over (the one that waited longest, whatever its
    // pause, while the site is `held`), else the row after the cursor, onto
    // which the cursor moves; none when there is nothing to download now.
    std::optional<Text> BeginStep(ReportList& workList, TimePoint now, bool held);

    // Takes the company page of the row visited into the company list, moves
    // the cursor on when the row was new and shows the company count in
    // status part 1. A page that failed waits for a later try, which uses one
    // of its tries when `counts`; the cursor moves on all the same.
    void FinishStep(const CompanyPage& page, long long asked, ReportList& workList,
                    ReportList& companyList, StatusTexts& status, bool counts, TimePoint now);

    // Companies whose tries are used up are given up once the site answered
    // a request asked after their last try, by `latestAnswered`; true when
    // any was.
    bool Settle(long long latestAnswered, const ReportList& workList);
    bool HasSpent() const { return waiting_.HasSpent(); }
    // When the next failed page's pause ends; none when none waits for one.
    std::optional<TimePoint> NextDue() const { return waiting_.NextDue(); }
    // The site was down: every failed page has its tries again, due at `now`.
    void Refund(TimePoint now) { waiting_.Refund(now); }
    // "搜  索" again: every failed page is due at `now`.
    void DueAt(TimePoint now) { waiting_.DueAt(now); }
    const WaitingPages& Waiting() const { return waiting_; }

    // True when the cursor has visited every row of the work list and nothing
    // waits or is to be taken again.
    bool VisitedAll(const ReportList& workList) const;
    // The rows of the work list the cursor has visited.
    int VisitedRows() const { return visitedRow_ + 1; }
    // Companies given up on, and not taken since, each once.
    int FailedCompanies() const { return notTaken_.GivenUp(); }
    // Companies left out because they were listed already.
    int Duplicates() const { return duplicates_; }
    // Companies whose page arrived and held no company, each once.
    int Unreadable() const { return notTaken_.NoCompany() + unreadableBefore_; }
    // The companies not taken, as the window lists them.
    ReportList& NotTakenList() { return notTaken_.List(); }
    // The companies given up on are taken again before the walk goes on.
    void RetakeFailed();

    // The lists were emptied: the walk starts again at row 0.
    void Forget();

    CompanyWalkPosition Position(const ReportList& workList) const;
    // Goes on from `position` in `workList`, whose selection it sets.
    void Resume(const CompanyWalkPosition& position, ReportList& workList);

private:
    enum class Visit { Fresh, Retry, Retake };

    // Appends the companies of `page`, found at the work list's `row`.
    void TakeCompanies(const CompanyPage& page, const ReportList& workList, int row,
                       ReportList& companyList);

    RetryPlan plan_;
    // The row the cursor visited last; -1 before the first.
    int visitedRow_ = -1;
    // The row visited in the step under way, and how.
    int visiting_ = -1;
    Visit visit_ = Visit::Fresh;
    WaitingPages waiting_;
    NotTaken notTaken_;
    std::deque<int> retake_;
    int duplicates_ = 0;
    // Pages without a company that an earlier version's journal counted.
    int unreadableBefore_ = 0;
};

// The status bar's second part: "名录搜索结果：N条".
Text CompanyCountText(int companies);

}  // namespace lodexa
