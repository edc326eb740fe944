#pragma once
// The company walk: the work list's selection is its cursor. Each step
// downloads the page of the company under the cursor once, appends the
// company to the company list unless its title or its name is listed already,
// and moves the cursor one row on. On the last row it waits, without
// downloading, until more rows arrive. Companies given up on are remembered
// and can be taken again, without moving the cursor.

#include <deque>
#include <optional>
#include <vector>

#include "core/company.h"
#include "core/report_list.h"
#include "core/status_texts.h"
#include "harvest/page_fetch.h"
#include "harvest/retry_plan.h"

namespace lodexa {

// Where the company walk stands: the work list's selection, its cursor, the
// row it visited last (-1 before the first), the rows given up on, and the
// companies left out as listed already and the pages that held none.
struct CompanyWalkPosition {
    int cursor = -1;
    int visitedRow = -1;
    std::vector<int> failedRows;
    int duplicates = 0;
    int unreadable = 0;

    bool operator==(const CompanyWalkPosition&) const = default;
};

// A company page as the worker read it: what became of the download and the
// company blocks it holds, in page order.
struct CompanyPage {
    PageDownload download;
    std::vector<Company> companies;
    // Whether a page known to work answered when asked beside this one; none
    // when it was not asked.
    std::optional<bool> knownGoodAnswered;
    // The download's number from SiteWatch::Ask; none when it was not numbered.
    std::optional<long long> asked;
};

// Downloads the company page at `url` and matches its company blocks; runs on
// any thread.
CompanyPage ReadCompanyPage(const PageFetch& fetch, const Text& url);

class DetailHarvester {
public:
    explicit DetailHarvester(RetryPlan plan = {}) : plan_(plan) {}

    // The address of the company to download in this step: a company given up
    // on and taken again first, else the row after the cursor, onto which the
    // cursor moves; none while every row is visited and nothing is to be
    // taken again.
    std::optional<Text> BeginStep(ReportList& workList);

    // Takes the company page of the row visited into the company list, moves
    // the cursor on and shows the company count in status part 1; while the
    // page is retried, changes nothing.
    RetryDecision FinishStep(const CompanyPage& page, ReportList& workList, ReportList& companyList,
                             StatusTexts& status, SiteWatch& site);

    // True when the step to begin next should also ask for a page known to work.
    bool WantsProbe() const { return retries_.WantsProbe(plan_); }

    // True when the cursor has visited every row of the work list and nothing
    // is to be taken again.
    bool VisitedAll(const ReportList& workList) const;
    // The rows of the work list the cursor has visited.
    int VisitedRows() const { return visitedRow_ + 1; }
    // Companies given up on, and not taken again since.
    int FailedCompanies() const { return static_cast<int>(failedRows_.size() + retake_.size()); }
    // Companies left out because they were listed already.
    int Duplicates() const { return duplicates_; }
    // Company pages that arrived and held no company.
    int Unreadable() const { return unreadable_; }
    // The companies given up on are taken again before the walk goes on.
    void RetakeFailed();

    // The lists were emptied: the walk starts again at row 0.
    void Forget() { *this = DetailHarvester(plan_); }

    CompanyWalkPosition Position(const ReportList& workList) const;
    // Goes on from `position` in `workList`, whose selection it sets.
    void Resume(const CompanyWalkPosition& position, ReportList& workList);

private:
    // Appends the companies of `page`, found at the work list's `row`.
    void TakeCompanies(const CompanyPage& page, const ReportList& workList, int row,
                       ReportList& companyList);

    RetryPlan plan_;
    // The row the cursor visited last; -1 before the first.
    int visitedRow_ = -1;
    // The row visited in the step under way.
    int visiting_ = -1;
    bool visitingRetake_ = false;
    RetryCounter retries_;
    std::vector<int> failedRows_;
    std::deque<int> retake_;
    int duplicates_ = 0;
    int unreadable_ = 0;
};

// The status bar's second part: "名录搜索结果：N条".
Text CompanyCountText(int companies);

}  // namespace lodexa
