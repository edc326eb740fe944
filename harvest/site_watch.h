#pragma once
// Whether the directory site answers, from what both walks' downloads did.
// Failures of either walk in a row, with no answer to a request asked after
// them, put the site in doubt: the walks then ask only one probe at a time,
// at once, and while probes fail the site is down, asked again at growing
// pauses (longer for a site that refuses us than for one that is away),
// however long it takes. The first answer to a request asked after the last
// failure ends it.

#include <chrono>
#include <deque>

#include "core/text.h"
#include "harvest/page_fetch.h"
#include "harvest/retry_plan.h"

namespace lodexa {

class SiteWatch {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit SiteWatch(int failuresInARow = RetryPlan().failuresInARow)
        : failuresInARow_(failuresInARow) {}

    // Numbers a download as it is asked for, so that an answer tells what the
    // site did after a given moment, however late it is applied.
    long long Ask() { return ++asks_; }

    // The page at `url`, asked as `asked`, arrived and could be read. True
    // when it ends a time the site was down.
    bool Answered(const Text& url, long long asked);
    // The page at `url`, asked as `asked`, failed as `failure`. Only other
    // pages failing in a row tell of the site; a page failing again is one
    // failure. A site that cannot be reached at all is held at once.
    void Failed(const Text& url, long long asked, DownloadFailure failure);
    // The probe of `url` asked as `asked` failed as `why` at `now`: the site
    // is down until a later request is answered.
    void ProbeFailed(const Text& url, long long asked, const FailureNote& why, TimePoint now,
                     const RetryPlan& plan);

    // In doubt or down: the walks ask only probes, one at a time.
    bool Held() const { return held_; }
    // A probe failed: the site answers nothing, or refuses us.
    bool Down() const { return down_; }
    // Why the last probe failed; meaningful while down.
    const FailureNote& DownBecause() const { return downBecause_; }
    // Failed probes since the site was last in doubt.
    int FailedProbes() const { return failedProbes_; }
    // When the next probe may be asked; at once while only in doubt.
    TimePoint NextProbe() const { return nextProbe_; }
    // A probe under way, and its end.
    bool Probing() const { return probing_; }
    void SetProbing(bool probing) { probing_ = probing; }
    // "搜  索" again: the next probe is asked at once.
    void ProbeAt(TimePoint now) { nextProbe_ = std::min(nextProbe_, now); }

    // The number of the latest-asked download that was answered; 0 before the first.
    long long LatestAnswered() const { return latestAnswered_; }
    // The address that answered last; empty before the first.
    const Text& KnownGood() const { return knownGood_; }

private:
    int failuresInARow_;
    long long asks_ = 0;
    long long latestAnswered_ = 0;
    // The newest failures of different pages asked after the latest answer,
    // at most as many as put the site in doubt.
    struct Failure {
        long long asked;
        Text url;
    };
    std::deque<Failure> inARow_;
    bool held_ = false;
    bool down_ = false;
    bool probing_ = false;
    long long lastFailedProbe_ = 0;
    int failedProbes_ = 0;
    FailureNote downBecause_;
    TimePoint nextProbe_{};
    Text knownGood_;
};

// Downloads the page at `url` to see whether the site answers; runs on any
// thread. The body is not kept.
PageDownload ProbeSite(const PageFetch& fetch, const Text& url);

}  // namespace lodexa
