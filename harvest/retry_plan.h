#pragma once
// How a walk tries a page again: a failure that may pass after growing pauses
// up to a last try; past it, for as long as the site answers nothing else (an
// outage, waited out), once more when the site answered only at the last try,
// and with its tries again when the site comes back after failing others
// meanwhile; an unreachable site for as long as it takes; a final failure
// never.

#include <chrono>
#include <optional>
#include <string_view>

#include "harvest/site_watch.h"
#include "net/page_fetcher.h"

namespace lodexa {

struct RetryPlan {
    // The pause before the first retry; each further one is twice as long.
    std::chrono::milliseconds firstPause{1000};
    // Tries of a page that keeps failing for a reason that may pass, the first
    // one included: pauses of 1, 2, 4, 8 and 16 s lie between six tries.
    int tries = 6;
    // The longest pause: a site that is unreachable or down is tried at
    // least this often.
    std::chrono::milliseconds longestPause{60000};
    // A server's Retry-After is honoured up to this.
    std::chrono::milliseconds longestRetryAfter{600000};
};

// What a walk does after a download.
struct RetryDecision {
    enum class Action {
        // The page arrived: apply it and go on.
        Go,
        // Stay on the page and try it again after `pause`.
        Retry,
        // The page failed for good: count it and go on without it.
        GiveUp,
    };
    Action action = Action::Go;
    std::chrono::milliseconds pause{0};
    // The number of the try that comes next, counted from 1.
    int nextTry = 0;
    DownloadFailure failure = DownloadFailure::None;
    // The failed answer's HTTP status, 0 when none came.
    int status = 0;
    // The site answers nothing: the walk waits for it, using up no try.
    bool outage = false;
    // The page arrived but could not be read as the directory's text.
    bool unreadable = false;
};

// Logs what a walk does about the failed download of `url`.
void LogRetryDecision(std::string_view url, const PageDownload& download,
                      const RetryDecision& decision);

// The failed tries of the page or company a walk is on.
class RetryCounter {
public:
    // What to do after `download` of the page, asked for as `asked` (just now
    // when none), which it tells `site` when it failed. `knownGoodAnswered`
    // tells whether a page known to work answered when asked beside it.
    RetryDecision After(const PageDownload& download, const RetryPlan& plan, SiteWatch& site,
                        std::optional<bool> knownGoodAnswered = {},
                        std::optional<long long> asked = {});
    // True once the page's next try is one of its last two or past them: that
    // try also asks for a page known to work, to tell a broken page from a
    // site that is down or only just came back.
    bool WantsProbe(const RetryPlan& plan) const { return transientTries_ >= plan.tries - 2; }
    // The walk goes on to another page or company.
    void Reset() { *this = RetryCounter(); }

private:
    // Failed tries of this page so far, those of them that may pass, and the
    // tries spent waiting out an outage.
    int failedTries_ = 0;
    int transientTries_ = 0;
    int outageTries_ = 0;
    // When this page's last try was asked for and what the site had failed
    // by its end, and whether it failed others while answering none since the
    // page's first try. Only answers to downloads asked after that try tell
    // that the site answers: one asked before an outage may arrive during it.
    long long askedAtLastTry_ = 0;
    long long failuresAtLastTry_ = 0;
    bool sawSiteDown_ = false;
    // Whether the site answered at the page's previous try: a page is broken
    // only when it fails while the site answers both before and at its try.
    bool siteAnsweredAtLastTry_ = false;
};

}  // namespace lodexa
