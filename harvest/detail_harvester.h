#pragma once
// The company walk: the work list's selection is its cursor. Each step
// downloads the page of the company under the cursor once, appends the
// company to the company list unless its title or its name is listed already,
// and moves the cursor one row on. On the last row it waits, without
// downloading, until more rows arrive.

#include <optional>
#include <vector>

#include "core/company.h"
#include "core/report_list.h"
#include "core/status_texts.h"
#include "harvest/page_fetch.h"
#include "harvest/retry_plan.h"

namespace lodexa {

// Where the company walk stands: the work list's selection, its cursor, and
// the row it visited last (-1 before the first).
struct CompanyWalkPosition {
    int cursor = -1;
    int visitedRow = -1;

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
    explicit DetailHarvester(RetryPlan plan = {}) : plan_(plan) {}

    // The address of the company to download in this step, moving the cursor
    // onto the first row not visited yet; none while every row is visited.
    std::optional<Text> BeginStep(ReportList& workList);

    // Takes the company page of the row under the cursor into the company
    // list, moves the cursor on and shows the company count in status part 1;
    // while the page is retried, changes nothing.
    RetryDecision FinishStep(const CompanyPage& page, ReportList& workList, ReportList& companyList,
                             StatusTexts& status);

    // True when the cursor has visited every row of the work list.
    bool VisitedAll(const ReportList& workList) const;
    // The rows of the work list the cursor has visited.
    int VisitedRows() const { return visitedRow_ + 1; }
    // Companies given up on after their last try.
    int FailedCompanies() const { return failedCompanies_; }

    // The lists were emptied: the walk starts again at row 0.
    void Forget() { *this = DetailHarvester(plan_); }

    CompanyWalkPosition Position(const ReportList& workList) const {
        return {workList.SelectedRow(), visitedRow_};
    }
    // Goes on from `position` in `workList`, whose selection it sets.
    void Resume(const CompanyWalkPosition& position, ReportList& workList);

private:
    RetryPlan plan_;
    // The row the cursor visited last; -1 before the first.
    int visitedRow_ = -1;
    RetryCounter retries_;
    int failedCompanies_ = 0;
};

}  // namespace lodexa
