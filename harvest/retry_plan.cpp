#include "harvest/retry_plan.h"

#include <algorithm>

#include "platform/log.h"

namespace lodexa {
namespace {

// firstPause doubled for each earlier failure, never past the longest pause.
std::chrono::milliseconds GrowingPause(const RetryPlan& plan, int failures) {
    std::chrono::milliseconds pause = plan.firstPause;
    for (int i = 1; i < failures && pause < plan.longestPause; ++i)
        pause *= 2;
    return std::min(pause, plan.longestPause);
}

}  // namespace

void LogRetryDecision(std::string_view url, const PageDownload& download,
                      const RetryDecision& decision) {
    switch (decision.action) {
        case RetryDecision::Action::Go:
            return;
        case RetryDecision::Action::Retry:
            LogNote(LogRoom::Harvest, Text(url) + ": " + download.reason +
                                          (decision.outage ? "; the site answers nothing" : "") +
                                          "; try " + DecimalText(decision.nextTry) + " in " +
                                          DecimalText(decision.pause.count()) + " ms");
            return;
        case RetryDecision::Action::GiveUp:
            LogNote(LogRoom::Harvest, Text(url) + ": " + download.reason + "; given up");
            return;
    }
}

RetryDecision RetryCounter::After(const PageDownload& download, const RetryPlan& plan,
                                  SiteWatch& site, std::optional<bool> knownGoodAnswered,
                                  std::optional<long long> asked) {
    RetryDecision decision;
    decision.failure = download.failure;
    decision.status = download.status;
    decision.unreadable = download.unreadable;
    const std::chrono::milliseconds retryAfter =
        std::min<std::chrono::milliseconds>(download.retryAfter, plan.longestRetryAfter);
    switch (download.failure) {
        case DownloadFailure::None:
            return decision;
        case DownloadFailure::Final:
            decision.action = RetryDecision::Action::GiveUp;
            return decision;
        case DownloadFailure::Unreachable:
            // Others' failures tell of the site; this page's own do not.
            site.Failed();
            ++failuresAtLastTry_;
            ++failedTries_;
            decision.pause = GrowingPause(plan, failedTries_);
            break;
        case DownloadFailure::Transient: {
            // What the site did with other requests since this page's last try.
            const bool earlier = transientTries_ > 0;
            const bool othersAnswered = earlier && site.LatestAnswered() > askedAtLastTry_;
            const bool othersFailed = earlier && site.Failures() > failuresAtLastTry_;
            const bool siteAnswers = othersAnswered || knownGoodAnswered == true;
            if (!siteAnswers && (othersFailed || knownGoodAnswered == false)) sawSiteDown_ = true;
            site.Failed();
            askedAtLastTry_ = asked ? *asked : site.Ask();
            failuresAtLastTry_ = site.Failures();
            ++failedTries_;
            const bool answeredBefore = siteAnsweredAtLastTry_;
            siteAnsweredAtLastTry_ = siteAnswers;
            if (++transientTries_ >= plan.tries) {
                if (siteAnswers && !sawSiteDown_) {
                    if (answeredBefore) {
                        // The site answers while this page keeps failing: it is broken.
                        decision.action = RetryDecision::Action::GiveUp;
                        return decision;
                    }
                    // The site answered only at this try: it may have come back
                    // just after the page's request, so one more try, soon.
                    decision.pause = retryAfter.count() > 0 ? retryAfter : plan.firstPause;
                    break;
                }
                if (siteAnswers) {
                    // The site is back after failing others too: the page's
                    // failures were the site's, and it has its tries again.
                    sawSiteDown_ = false;
                    outageTries_ = 0;
                    transientTries_ = 1;
                } else {
                    // The site answers nothing: it is down, and waited for.
                    decision.outage = true;
                    ++outageTries_;
                    decision.pause =
                        retryAfter.count() > 0 ? retryAfter : GrowingPause(plan, outageTries_);
                    break;
                }
            }
            decision.pause =
                retryAfter.count() > 0 ? retryAfter : GrowingPause(plan, transientTries_);
            break;
        }
    }
    decision.action = RetryDecision::Action::Retry;
    decision.nextTry = failedTries_ + 1;
    return decision;
}

}  // namespace lodexa
