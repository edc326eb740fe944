/*
 * Tracks whether the site answers from downloads numbered by Ask. Answered raises the latest
 * answered number, drops failures asked before it and can end a hold or a time down. Failed keeps
 * the newest failures of different pages and holds the site once that window fills or the site is
 * unreachable. ProbeFailed marks it down and sets the next probe at a growing pause. ProbeSite
 * only downloads, re-encodes and drops the body.
 */
#include "harvest/site_watch.h"

#include <algorithm>

#include "net/page_body.h"
#include "net/readable_page.h"

namespace lodexa {

bool SiteWatch::Answered(const Text& url, long long asked) {
    // The max keeps a late-applied answer to an older request from lowering the mark.
    latestAnswered_ = std::max(latestAnswered_, asked);
    knownGood_ = url;
    // Failures asked before it tell nothing of the site since.
    while (!inARow_.empty() && inARow_.front().asked < asked)
        inARow_.pop_front();
    // A late answer to a request asked before the site went down does not
    // bring it back.
    const bool back = down_ && asked > lastFailedProbe_;
    // While not down, the hold ends only if fewer failures than the limit outlast the trim: with a
    // limit of 3, three failures asked after this answer keep it held.
    if (back || (!down_ && std::ssize(inARow_) < failuresInARow_)) {
        held_ = false;
        down_ = false;
        failedProbes_ = 0;
        inARow_.clear();
    }
    return back;
}

void SiteWatch::Failed(const Text& url, long long asked, DownloadFailure failure) {
    if (asked < latestAnswered_) return;
    // A page failing again replaces its earlier entry, so it counts once.
    std::erase_if(inARow_, [&](const Failure& earlier) { return earlier.url == url; });
    inARow_.push_back({asked, url});
    if (std::ssize(inARow_) > failuresInARow_) inARow_.pop_front();
    const bool unreachable = failure == DownloadFailure::Unreachable;
    if (!held_ && (unreachable || std::ssize(inARow_) >= failuresInARow_)) {
        held_ = true;
        // The epoch start time makes the first probe due at once.
        nextProbe_ = {};
    }
}

void SiteWatch::ProbeFailed(const Text& url, long long asked, const FailureNote& why, TimePoint now,
                            const RetryPlan& plan) {
    Failed(url, asked, why.failure);
    held_ = true;
    down_ = true;
    lastFailedProbe_ = std::max(lastFailedProbe_, asked);
    downBecause_ = why;
    ++failedProbes_;
    const bool refused = why.Refusal();
    // The pause grows with each failed probe, between the refusal bounds or the ordinary ones.
    nextProbe_ = now + PauseAfter(plan, why, failedProbes_,
                                  refused ? plan.firstRefusalPause : plan.firstPause,
                                  refused ? plan.longestRefusalPause : plan.longestPause);
}

PageDownload ProbeSite(const PageFetch& fetch, const Text& url) {
    PageDownload download = fetch(url);
    MakeReadable(download);
    ReleasePageBody(download.body);
    return download;
}

}  // namespace lodexa
