#pragma once
// The search walk: one result page of the directory site per step, every
// company it lists appended to the work list (title, address of its page).
// Page numbers belong to the keyword, and the walk ends its keyword where the
// results end. A step is split where it downloads: the page is read (fetched,
// re-encoded, matched) off the window's thread, while the lists are only ever
// changed by the walk's own thread.

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/company.h"
#include "core/report_list.h"
#include "core/status_texts.h"
#include "harvest/page_fetch.h"
#include "harvest/retry_plan.h"

namespace lodexa {

// A result page as the worker read it: what became of the download and the
// listings it holds, in page order.
struct ResultPage {
    PageDownload download;
    std::vector<Listing> listings;
};

// Where the search walk stands after the last step it applied: enough for
// another run of the program to go on with it.
struct SearchPosition {
    // The keyword whose result pages were asked for; none before the first.
    std::optional<Text> keyword;
    // The last page whose answer was taken; a page still being tried is not.
    std::int32_t pageCounter = 0;
    bool ended = false;
    // Rows that the last page to arrive appended at the end of the work list:
    // a next page listing only those ends the walk.
    int lastPageRows = 0;

    bool operator==(const SearchPosition&) const = default;
};

// Downloads the result page at `url` and matches its listings; runs on any thread.
ResultPage ReadResultPage(const PageFetch& fetch, const Text& url);

class SearchHarvester {
public:
    explicit SearchHarvester(RetryPlan plan = {}) : plan_(plan) {}

    // The address of the result page to ask for next for `keyword` on the
    // directory site at `host`: the page after the last one asked for, page 1
    // for a keyword other than the last one, the same page again while it is
    // retried. None once the walk has ended for this keyword.
    std::optional<Text> BeginStep(const Text& keyword, const Text& host);

    // Appends one work-list row per listing of the page and shows the work
    // list's row count in status part 0. A page that arrived and lists no
    // company, or only those the page before it listed, ends the walk.
    RetryDecision FinishStep(const ResultPage& page, ReportList& workList, StatusTexts& status);

    // True once the results of `keyword` have ended.
    bool EndedFor(const Text& keyword) const { return ended_ && keyword_ == keyword; }
    // The number of the result page asked for last.
    std::int32_t PageCounter() const { return pageCounter_; }
    // Result pages given up on after their last try.
    int FailedPages() const { return failedPages_; }

    // The lists were emptied: the next search starts at page 1.
    void Forget();

    const SearchPosition& Position() const { return taken_; }
    // Goes on from `position`, taken with the rows `workList` holds.
    void Resume(const SearchPosition& position, const ReportList& workList);

private:
    void StartKeyword(const Text& keyword);

    RetryPlan plan_;
    std::optional<Text> keyword_;
    // The address of the result page asked for last.
    Text url_;
    std::int32_t pageCounter_ = 0;
    bool ended_ = false;
    RetryCounter retries_;
    bool retrying_ = false;
    int failedInARow_ = 0;
    int failedPages_ = 0;
    // Addresses the last page that arrived listed.
    std::unordered_set<Text> previousPage_;
    SearchPosition taken_;
};

}  // namespace lodexa
