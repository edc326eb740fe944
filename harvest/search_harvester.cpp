#include "harvest/search_harvester.h"

#include <algorithm>

#include "harvest/harvest_patterns.h"
#include "harvest/keyword_encoder.h"
#include "match/page_matcher.h"
#include "net/page_body.h"
#include "platform/gbk.h"
#include "platform/log.h"

namespace lodexa {
namespace {

// Result pages that fail for good one after another end the walk: a site that
// answers every further page with an error must not be asked for ever.
constexpr int kFailedPagesThatEndTheWalk = 3;

}  // namespace

ResultPage ReadResultPage(const PageFetch& fetch, const Text& url) {
    ResultPage page{fetch(url), {}};
    if (page.download.failure != DownloadFailure::None) return page;
    for (std::vector<Text>& texts : MatchPage(SearchResultPattern(), page.download.body, {1, 2}))
        page.listings.push_back({.title = std::move(texts[1]), .address = std::move(texts[0])});
    ReleasePageBody(page.download.body);
    return page;
}

std::optional<Text> SearchHarvester::BeginStep(const Text& keyword, const Text& host) {
    if (keyword_ != keyword) StartKeyword(keyword);
    if (ended_) return std::nullopt;
    if (!retrying_) {
        // Wraps instead of overflowing after 2^31 pages.
        pageCounter_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(pageCounter_) + 1U);
    }
    url_ = "http://" + host + "/search/index.php?_d=company&_a=company_s_search&f=search&terms=" +
           KeywordEncoder(keyword) + "&p=" + DecimalText(pageCounter_);
    return url_;
}

RetryDecision SearchHarvester::FinishStep(const ResultPage& page, ReportList& workList,
                                          StatusTexts& status) {
    const RetryDecision decision = retries_.After(page.download, plan_);
    LogRetryDecision(url_, page.download, decision);
    retrying_ = decision.action == RetryDecision::Action::Retry;
    if (retrying_) return decision;
    retries_.Reset();
    if (decision.action == RetryDecision::Action::GiveUp) {
        ++failedPages_;
        ended_ = ++failedInARow_ >= kFailedPagesThatEndTheWalk;
    } else {
        failedInARow_ = 0;
        const bool repeated = std::all_of(
            page.listings.begin(), page.listings.end(),
            [this](const Listing& listing) { return previousPage_.contains(listing.address); });
        ended_ = repeated;
        previousPage_.clear();
        taken_.lastPageRows = 0;
        for (const Listing& listing : page.listings) {
            if (ended_) break;
            const int row = workList.AppendRow();
            workList.SetCellText(row, 1, listing.address);
            workList.SetCellText(row, 0, listing.title);
            previousPage_.insert(listing.address);
            ++taken_.lastPageRows;
        }
    }
    taken_.keyword = keyword_;
    taken_.pageCounter = pageCounter_;
    taken_.ended = ended_;
    if (ended_) LogNote(LogRoom::Harvest, "the results end at " + url_);
    status.SetStatusText(StatusPart::WorkCount,
                         Gbk(u"搜索结果：") + DecimalText(workList.RowCount()) + Gbk(u"条"));
    return decision;
}

void SearchHarvester::StartKeyword(const Text& keyword) {
    keyword_ = keyword;
    pageCounter_ = 0;
    ended_ = false;
    retries_.Reset();
    retrying_ = false;
    failedInARow_ = 0;
    previousPage_.clear();
}

void SearchHarvester::Forget() {
    *this = SearchHarvester(plan_);
}

void SearchHarvester::Resume(const SearchPosition& position, const ReportList& workList) {
    Forget();
    keyword_ = position.keyword;
    pageCounter_ = position.pageCounter;
    ended_ = position.ended;
    taken_ = position;
    taken_.lastPageRows = std::clamp(position.lastPageRows, 0, workList.RowCount());
    for (int row = workList.RowCount() - taken_.lastPageRows; row < workList.RowCount(); ++row)
        previousPage_.insert(workList.GetCellText(row, 1));
}

}  // namespace lodexa
