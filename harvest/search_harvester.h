#pragma once
// The search walk: one result page of the directory site per step, every
// company it lists appended to the work list (title, address of its page).
// Page numbers belong to the keyword, and the walk ends its keyword where the
// results end. A step is split where it downloads: the page is read (fetched,
// re-encoded, matched) off the window's thread, while the lists are only ever
// changed by the walk's own thread.

#include <cstdint>
#include <deque>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/company.h"
#include "core/keyword_page.h"
#include "core/report_list.h"
#include "core/status_texts.h"
#include "core/waiting_page.h"
#include "harvest/page_fetch.h"
#include "harvest/retry_plan.h"
#include "harvest/waiting_pages.h"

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
    // The last page asked for the first time whose answer was taken.
    std::int32_t pageCounter = 0;
    bool ended = false;
    // The first work-list row of this keyword's listings: a page listing only
    // addresses from there on ends the walk.
    int keywordFirstRow = 0;
    // This keyword's result pages given up on, to be taken again, and those
    // of the keywords searched before it in this harvest.
    std::vector<std::int32_t> failedPages;
    std::vector<KeywordPage> earlierFailedPages;
    // Its result pages that failed and wait for a later try.
    std::vector<WaitingPage> waitingPages;

    bool operator==(const SearchPosition&) const = default;
};

// Downloads the result page at `url` and matches its listings; runs on any thread.
ResultPage ReadResultPage(const PageFetch& fetch, const Text& url);

class SearchHarvester {
public:
    using TimePoint = WaitingPages::TimePoint;

    explicit SearchHarvester(RetryPlan plan = {}) : plan_(plan) {}

    // The address of the result page to ask for next for `keyword` on the
    // directory site at `host`, at `now`: a page given up on and taken again
    // first, then a failed page whose pause is over (the one that waited
    // longest, whatever its pause, while the site is `held`), then the page
    // after the last one asked for, page 1 for a keyword other than the last
    // one. No new page once the results have ended, or while the pages past
    // the last one that listed anything are failing. None when there is
    // nothing to ask for now.
    std::optional<Text> BeginStep(const Text& keyword, const Text& host, TimePoint now, bool held);

    // Appends one work-list row per listing of the page and shows the work
    // list's row count in status part 0. A page that arrived and lists no
    // company, or only companies that an earlier page of this keyword listed,
    // ends the walk unless a later page listed something; a page that failed
    // waits for a later try, which uses one of its tries when `counts`.
    void FinishStep(const ResultPage& page, long long asked, ReportList& workList,
                    StatusTexts& status, bool counts, TimePoint now);

    // Pages whose tries are used up are given up once the site answered a
    // request asked after their last try, by `latestAnswered`; true when any was.
    bool Settle(long long latestAnswered);
    bool HasSpent() const { return waiting_.HasSpent(); }
    // When the next failed page's pause ends; none when none waits for one.
    std::optional<TimePoint> NextDue() const { return waiting_.NextDue(); }
    // The site was down: every failed page has its tries again, due at `now`.
    void Refund(TimePoint now) { waiting_.Refund(now); }
    // "搜  索" again: every failed page is due at `now`.
    void DueAt(TimePoint now) { waiting_.DueAt(now); }
    const WaitingPages& Waiting() const { return waiting_; }

    // True once the results of `keyword` have ended and nothing is to be taken again.
    bool EndedFor(const Text& keyword) const {
        return ended_ && retake_.empty() && waiting_.Empty() && keyword_ == keyword && !again_;
    }
    // The next step starts its keyword at page 1, the keyword searched last too.
    void HarvestAgain() { again_ = true; }
    // The number of the result page asked for last for the first time.
    std::int32_t PageCounter() const { return pageCounter_; }
    // Result pages given up on, of every keyword searched in this harvest, and
    // not taken again since.
    int FailedPages() const {
        return static_cast<int>(failedPages_.size() + retake_.size() + earlier_.size());
    }
    // The pages given up on are taken again, each with its keyword, before
    // the walk goes on.
    void RetakeFailed();

    // The lists were emptied: the next search starts at page 1.
    void Forget();

    // Where the walk stands, its rows in `workList`.
    SearchPosition Position(const ReportList& workList) const;
    // Goes on from `position`, taken with the rows `workList` holds.
    void Resume(const SearchPosition& position, const ReportList& workList);

private:
    enum class Asked { Fresh, Retry, Retake };

    void StartKeyword(const Text& keyword);
    // Appends the listings of `page`, all or only those not seen before, as
    // listed for the keyword it was asked for.
    void AppendListings(const ResultPage& page, ReportList& workList, bool onlyNew);
    // Takes the page of an earlier keyword taken again.
    void FinishEarlierPage(const ResultPage& page, ReportList& workList, StatusTexts& status);
    // Pages past the last one that listed anything that failed, waiting or
    // given up on.
    int FailingPastTheListed() const;

    RetryPlan plan_;
    std::optional<Text> keyword_;
    // The address, keyword, number and kind of the result page asked for last.
    Text url_;
    Text askedKeyword_;
    std::int32_t asked_ = 0;
    Asked askedAs_ = Asked::Fresh;
    std::int32_t pageCounter_ = 0;
    bool ended_ = false;
    bool again_ = false;
    // The results ended because the pages past the last one that listed
    // anything failed: a page past it that lists something after all goes on.
    bool endedByFailures_ = false;
    WaitingPages waiting_;
    // This keyword's pages given up on, those of the keywords searched before
    // it, and those being taken again, the first under way.
    std::vector<std::int32_t> failedPages_;
    std::vector<KeywordPage> earlier_;
    std::deque<KeywordPage> retake_;
    // The addresses this keyword's pages listed, and where its rows start.
    std::unordered_set<Text> seen_;
    std::optional<int> keywordFirstRow_;
    // The last page asked for the first time whose answer was taken, and the
    // highest page that listed a company not listed before.
    std::int32_t taken_ = 0;
    std::int32_t lastListed_ = 0;
};

}  // namespace lodexa
