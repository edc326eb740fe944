/*
 * Walks a keyword's search result pages one step at a time. BeginStep picks the page and builds
 * its address, and a page read by ReadResultPage goes to FinishStep, which records the outcome and
 * appends new listings. Pages retaken by the user come first, then due retries, then the next
 * fresh page. The walk ends at a page beyond the last listing one that adds nothing new, or when
 * enough pages past it are given up in Settle. Position and Resume carry this state across runs.
 */
#include "harvest/search_harvester.h"

#include <algorithm>

#include "harvest/harvest_patterns.h"
#include "harvest/keyword_encoder.h"
#include "match/page_matcher.h"
#include "net/page_body.h"
#include "net/readable_page.h"
#include "platform/gbk.h"
#include "platform/log.h"

namespace lodexa {
namespace {

// Result pages past the last one that listed anything, failing in a row:
// the results end there, as at a page without listings.
constexpr int kFailingPastTheEnd = 3;

}  // namespace

ResultPage ReadResultPage(const PageFetch& fetch, const Text& url) {
    ResultPage page{fetch(url), {}};
    MakeReadable(page.download);
    // A failed page comes back with its download note and no listings.
    if (page.download.failure != DownloadFailure::None) return page;
    // Groups 1 and 2 arrive as texts[0] and texts[1]: address, then title.
    for (std::vector<Text>& texts : MatchPage(SearchResultPattern(), page.download.body, {1, 2})) {
        // A listing whose markup is broken lets the address run on into the
        // next tag: no page's address holds a quote, a tag or a space.
        if (texts[0].find_first_of("\"< ") != Text::npos) continue;
        page.listings.push_back(
            {.title = std::move(texts[1]), .address = std::move(texts[0]), .keyword = {}});
    }
    ReleasePageBody(page.download.body);
    return page;
}

std::optional<Text> SearchHarvester::BeginStep(const Text& keyword, const Text& host, TimePoint now,
                                               bool held) {
    // A new keyword, or one marked to harvest again, resets the walk but keeps other keywords'
    // failed pages.
    if (keyword_ != keyword || again_) StartKeyword(keyword);
    askedKeyword_ = keyword;
    if (!retake_.empty()) {
        askedAs_ = Asked::Retake;
        askedKeyword_ = retake_.front().keyword;
        asked_ = retake_.front().page;
    } else if (const auto due = held ? waiting_.Longest() : waiting_.Due(now)) {
        askedAs_ = Asked::Retry;
        asked_ = *due;
    } else if (ended_ || FailingPastTheListed() >= kFailingPastTheEnd) {
        return std::nullopt;
    } else {
        askedAs_ = Asked::Fresh;
        // Wraps instead of overflowing after 2^31 pages.
        pageCounter_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(pageCounter_) + 1U);
        asked_ = pageCounter_;
    }
    url_ = "http://" + host + "/search/index.php?_d=company&_a=company_s_search&f=search&terms=" +
           KeywordEncoder(askedKeyword_) + "&p=" + DecimalText(asked_);
    return url_;
}

void SearchHarvester::FinishStep(const ResultPage& page, long long asked, ReportList& workList,
                                 StatusTexts& status, bool counts, TimePoint now) {
    // A retake leaves the queue whatever its outcome; a failure is recorded again by
    // FinishEarlierPage or by waiting_.
    if (askedAs_ == Asked::Retake) retake_.pop_front();
    if (askedKeyword_ != keyword_) return FinishEarlierPage(page, workList, status);
    // taken_ follows only fresh pages, so a retry of page 3 after fresh page 8 leaves it at 8.
    if (askedAs_ == Asked::Fresh) taken_ = asked_;
    if (page.download.failure != DownloadFailure::None) {
        waiting_.Failed(asked_, FailureNote::Of(page.download), asked, now, plan_, counts);
        LogFailure(url_, page.download, counts ? "tried again later" : "the site is down");
        return;
    }
    waiting_.Remove(asked_);
    // The first successful page fixes where the keyword's rows begin, and Resume rebuilds seen_
    // from there.
    if (!keywordFirstRow_) keywordFirstRow_ = workList.RowCount();
    // An empty page counts as nothing new, since all_of holds on an empty range.
    const bool nothingNew =
        std::all_of(page.listings.begin(), page.listings.end(),
                    [this](const Listing& listing) { return seen_.contains(listing.address); });
    // A page taken again by the user lies among the others: it never ends the walk.
    if (nothingNew && askedAs_ != Asked::Retake && asked_ > lastListed_) {
        // With lastListed_ 7, a page 8 whose listings are all seen ends the walk; the same on page
        // 5 does not.
        ended_ = true;
        // Pages past the end that failed list nothing either.
        waiting_.RemoveAbove(asked_);
        LogNote(LogRoom::Harvest, "the results end at " + url_);
    } else {
        // Retakes add only unseen listings; other pages append every listing they hold.
        AppendListings(page, workList, askedAs_ == Asked::Retake);
        if (!nothingNew && asked_ > lastListed_) {
            lastListed_ = asked_;
            // A listing page beyond an end that failures declared reopens the walk.
            if (endedByFailures_) {
                ended_ = false;
                endedByFailures_ = false;
                LogNote(LogRoom::Harvest, "the results go on after " + url_);
            }
        }
    }
    status.SetStatusText(StatusPart::WorkCount,
                         Gbk(u"搜索结果：") + DecimalText(workList.RowCount()) + Gbk(u"条"));
}

bool SearchHarvester::Settle(long long latestAnswered) {
    // Pages that waiting_ gives up on as of latestAnswered move to failedPages_ for good.
    const std::vector<WaitingPages::GivenUp> settled = waiting_.TakeSettled(latestAnswered);
    for (const WaitingPages::GivenUp& given : settled) {
        failedPages_.push_back(given.page);
        LogNote(LogRoom::Harvest, "result page " + DecimalText(given.page) + " given up");
    }
    const auto pastTheListed =
        std::count_if(failedPages_.begin(), failedPages_.end(),
                      [this](std::int32_t page) { return page > lastListed_; });
    // Three given-up pages beyond the last listing page end the walk, flagged so that a later
    // listing page can reopen it.
    if (!ended_ && pastTheListed >= kFailingPastTheEnd) {
        ended_ = true;
        endedByFailures_ = true;
        LogNote(LogRoom::Harvest, "the results end after page " + DecimalText(lastListed_) +
                                      ": the pages after it fail");
    }
    return !settled.empty();
}

int SearchHarvester::FailingPastTheListed() const {
    // Waiting pages count too, so BeginStep stops asking fresh pages before those failures settle.
    return waiting_.CountAbove(lastListed_) +
           static_cast<int>(
               std::count_if(failedPages_.begin(), failedPages_.end(),
                             [this](std::int32_t page) { return page > lastListed_; }));
}

// The page of a keyword searched before, given up on and taken again: its
// listings join the work list under their keyword; failing again, it is given
// up again at once. It tells nothing of this keyword's results.
void SearchHarvester::FinishEarlierPage(const ResultPage& page, ReportList& workList,
                                        StatusTexts& status) {
    if (page.download.failure != DownloadFailure::None) {
        // It returns straight to earlier_ under its own keyword, with no waiting retries.
        earlier_.push_back({askedKeyword_, asked_});
        LogFailure(url_, page.download, "given up again");
        return;
    }
    AppendListings(page, workList, false);
    status.SetStatusText(StatusPart::WorkCount,
                         Gbk(u"搜索结果：") + DecimalText(workList.RowCount()) + Gbk(u"条"));
}

void SearchHarvester::AppendListings(const ResultPage& page, ReportList& workList, bool onlyNew) {
    for (const Listing& listing : page.listings) {
        // seen_ blocks a repeated address only when onlyNew is set.
        if (onlyNew && seen_.contains(listing.address)) continue;
        const int row = workList.AppendRow();
        workList.SetCellText(row, kListingAddress, listing.address);
        workList.SetCellText(row, kListingTitle, listing.title);
        workList.SetCellText(row, kListingKeyword, askedKeyword_);
        seen_.insert(listing.address);
    }
}

void SearchHarvester::RetakeFailed() {
    // The current keyword's pages queue first, then earlier keywords' pages; both sources are
    // cleared, so each page is queued once.
    for (const std::int32_t page : failedPages_)
        retake_.push_back({keyword_.value_or(Text()), page});
    retake_.insert(retake_.end(), earlier_.begin(), earlier_.end());
    failedPages_.clear();
    earlier_.clear();
}

// The pages given up on stay with their keywords; a keyword harvested anew
// takes its own pages again itself.
void SearchHarvester::StartKeyword(const Text& keyword) {
    std::vector<KeywordPage> earlier = std::move(earlier_);
    if (keyword_) {
        for (const std::int32_t page : failedPages_)
            earlier.push_back({*keyword_, page});
    }
    earlier.insert(earlier.end(), retake_.begin(), retake_.end());
    // For example, switching back to keyword B drops B's old given-up pages, since B's new walk
    // asks them anyway.
    std::erase_if(earlier, [&](const KeywordPage& failed) { return failed.keyword == keyword; });
    *this = SearchHarvester(plan_);
    keyword_ = keyword;
    earlier_ = std::move(earlier);
}

void SearchHarvester::Forget() {
    *this = SearchHarvester(plan_);
}

SearchPosition SearchHarvester::Position(const ReportList& workList) const {
    // A keyword to be harvested again starts afresh in another run too.
    if (again_) {
        SearchPosition fresh;
        // Its rows would start after everything listed so far, and all its failed pages are kept
        // as earlier ones to retake.
        fresh.keywordFirstRow = workList.RowCount();
        fresh.earlierFailedPages = earlier_;
        for (const std::int32_t page : failedPages_)
            fresh.earlierFailedPages.push_back({keyword_.value_or(Text()), page});
        fresh.earlierFailedPages.insert(fresh.earlierFailedPages.end(), retake_.begin(),
                                        retake_.end());
        return fresh;
    }
    // pageCounter is taken_, the last fresh page finished, so a page asked but never finished is
    // asked again on resume.
    SearchPosition position{.keyword = keyword_,
                            .pageCounter = taken_,
                            .ended = ended_,
                            .keywordFirstRow = keywordFirstRow_.value_or(workList.RowCount()),
                            .failedPages = failedPages_,
                            .earlierFailedPages = earlier_,
                            .waitingPages = waiting_.Saved()};
    // Pending retakes are split back by keyword, returning as failed pages of the walk they belong
    // to.
    for (const KeywordPage& page : retake_) {
        if (page.keyword == keyword_) {
            position.failedPages.push_back(page.page);
        } else {
            position.earlierFailedPages.push_back(page);
        }
    }
    return position;
}

void SearchHarvester::Resume(const SearchPosition& position, const ReportList& workList) {
    Forget();
    keyword_ = position.keyword;
    pageCounter_ = position.pageCounter;
    taken_ = position.pageCounter;
    ended_ = position.ended;
    failedPages_ = position.failedPages;
    earlier_ = position.earlierFailedPages;
    waiting_.Restore(position.waitingPages);
    // The saved row is clamped into the work list, so a shorter list cannot make the loop read
    // past its end.
    keywordFirstRow_ = std::clamp(position.keywordFirstRow, 0, workList.RowCount());
    for (int row = *keywordFirstRow_; row < workList.RowCount(); ++row)
        seen_.insert(workList.GetCellText(row, 1));
    // The last page that listed anything: the last one taken that neither
    // failed nor waits.
    auto failing = [&](std::int32_t page) {
        return waiting_.Contains(page) ||
               std::find(failedPages_.begin(), failedPages_.end(), page) != failedPages_.end();
    };
    // For example, taken_ 10 with page 10 waiting and page 9 given up gives lastListed_ 8.
    lastListed_ = taken_;
    while (lastListed_ > 0 && failing(lastListed_))
        --lastListed_;
    // Recomputed as in Settle: ended, with at least three given-up pages past lastListed_.
    endedByFailures_ = ended_ && std::count_if(failedPages_.begin(), failedPages_.end(),
                                               [this](std::int32_t page) {
                                                   return page > lastListed_;
                                               }) >= kFailingPastTheEnd;
}

}  // namespace lodexa
