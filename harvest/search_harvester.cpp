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

ResultPage ReadResultPage(const PageFetch& fetch, const Text& url) {
    ResultPage page{fetch(url), {}, {}, {}};
    MakeReadable(page.download);
    if (page.download.failure != DownloadFailure::None) return page;
    for (std::vector<Text>& texts : MatchPage(SearchResultPattern(), page.download.body, {1, 2}))
        page.listings.push_back({.title = std::move(texts[1]), .address = std::move(texts[0])});
    ReleasePageBody(page.download.body);
    return page;
}

std::optional<Text> SearchHarvester::BeginStep(const Text& keyword, const Text& host) {
    if (keyword_ != keyword) StartKeyword(keyword);
    if (!retrying_) {
        askedRetake_ = !retake_.empty();
        if (askedRetake_) {
            asked_ = retake_.front();
        } else if (ended_) {
            return std::nullopt;
        } else {
            // Wraps instead of overflowing after 2^31 pages.
            pageCounter_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(pageCounter_) + 1U);
            asked_ = pageCounter_;
        }
    }
    url_ = "http://" + host + "/search/index.php?_d=company&_a=company_s_search&f=search&terms=" +
           KeywordEncoder(keyword) + "&p=" + DecimalText(asked_);
    return url_;
}

RetryDecision SearchHarvester::FinishStep(const ResultPage& page, ReportList& workList,
                                          StatusTexts& status, SiteWatch& site) {
    const RetryDecision decision =
        retries_.After(page.download, plan_, site, page.knownGoodAnswered, page.asked);
    LogRetryDecision(url_, page.download, decision);
    retrying_ = decision.action == RetryDecision::Action::Retry;
    if (retrying_) return decision;
    retries_.Reset();
    if (askedRetake_) retake_.pop_front();
    if (decision.action == RetryDecision::Action::GiveUp) {
        failedPages_.push_back(asked_);
    } else {
        site.Answered(url_, page.asked);
        if (!keywordFirstRow_) keywordFirstRow_ = workList.RowCount();
        const bool nothingNew =
            std::all_of(page.listings.begin(), page.listings.end(),
                        [this](const Listing& listing) { return seen_.contains(listing.address); });
        // A page taken again lies among the others: its results never end the walk.
        if (nothingNew && !askedRetake_) {
            ended_ = true;
            LogNote(LogRoom::Harvest, "the results end at " + url_);
        } else {
            AppendListings(page, workList, askedRetake_);
        }
    }
    if (!askedRetake_) taken_ = asked_;
    status.SetStatusText(StatusPart::WorkCount,
                         Gbk(u"搜索结果：") + DecimalText(workList.RowCount()) + Gbk(u"条"));
    return decision;
}

void SearchHarvester::AppendListings(const ResultPage& page, ReportList& workList, bool onlyNew) {
    for (const Listing& listing : page.listings) {
        if (onlyNew && seen_.contains(listing.address)) continue;
        const int row = workList.AppendRow();
        workList.SetCellText(row, 1, listing.address);
        workList.SetCellText(row, 0, listing.title);
        seen_.insert(listing.address);
    }
}

void SearchHarvester::RetakeFailed() {
    retake_.insert(retake_.end(), failedPages_.begin(), failedPages_.end());
    failedPages_.clear();
}

void SearchHarvester::StartKeyword(const Text& keyword) {
    *this = SearchHarvester(plan_);
    keyword_ = keyword;
}

void SearchHarvester::Forget() {
    *this = SearchHarvester(plan_);
}

SearchPosition SearchHarvester::Position(const ReportList& workList) const {
    SearchPosition position{.keyword = keyword_,
                            .pageCounter = taken_,
                            .ended = ended_,
                            .keywordFirstRow = keywordFirstRow_.value_or(workList.RowCount()),
                            .failedPages = failedPages_};
    position.failedPages.insert(position.failedPages.end(), retake_.begin(), retake_.end());
    return position;
}

void SearchHarvester::Resume(const SearchPosition& position, const ReportList& workList) {
    Forget();
    keyword_ = position.keyword;
    pageCounter_ = position.pageCounter;
    taken_ = position.pageCounter;
    ended_ = position.ended;
    failedPages_ = position.failedPages;
    keywordFirstRow_ = std::clamp(position.keywordFirstRow, 0, workList.RowCount());
    for (int row = *keywordFirstRow_; row < workList.RowCount(); ++row)
        seen_.insert(workList.GetCellText(row, 1));
}

}  // namespace lodexa
