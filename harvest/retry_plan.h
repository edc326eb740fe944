#pragma once
// How a walk tries a page again: a failure that may pass after growing pauses
// up to a last try, an unreachable site for as long as it takes, a final
// failure never.

#include <chrono>
#include <string_view>

#include "net/page_fetcher.h"

namespace lodexa {

struct RetryPlan {
    // The pause before the first retry; each further one is twice as long.
    std::chrono::milliseconds firstPause{1000};
    // Tries of a page that keeps failing for a reason that may pass, the first
    // one included: pauses of 1, 2, 4, 8 and 16 s lie between six tries.
    int tries = 6;
    // The longest pause: an unreachable site is tried at least this often,
    // and a server's Retry-After is honoured up to it.
    std::chrono::milliseconds longestPause{60000};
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
};

// Logs what a walk does about the failed download of `url`.
void LogRetryDecision(std::string_view url, const PageDownload& download,
                      const RetryDecision& decision);

// The failed tries of the page or company a walk is on.
class RetryCounter {
public:
    RetryDecision After(const PageDownload& download, const RetryPlan& plan);
    // The walk goes on to another page or company.
    void Reset() { *this = RetryCounter(); }

private:
    // Failed tries of this page so far, and those of them that may pass.
    int failedTries_ = 0;
    int transientTries_ = 0;
};

}  // namespace lodexa
