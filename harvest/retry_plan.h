#pragma once
// How the walks try again what failed. A page that fails while the site
// answers other requests steps aside: the walk goes on with its next page and
// tries the failed one again when its pause is due, a few times, then gives it
// up. When failures come in a row with nothing answered between them, the
// site is in doubt: the walks ask one page at a time until one answers, at
// growing pauses while none does, using up no page's tries.

#include <chrono>
#include <string_view>

#include "net/page_fetcher.h"

namespace lodexa {

struct RetryPlan {
    // A page's first pause; each further one is twice as long.
    std::chrono::milliseconds firstPause{1000};
    // Tries of a page that keeps failing while the site answers, the first
    // one included: pauses of 1 and 2 s lie between three tries.
    int tries = 3;
    // Failures of either walk in a row, nothing answered between them, that
    // put the site in doubt.
    int failuresInARow = 3;
    // A site that answers nothing is asked again at pauses growing from the
    // first pause up to this.
    std::chrono::milliseconds longestPause{60000};
    // A site that refuses every request is asked again at pauses growing
    // from the first of these up to the second.
    std::chrono::milliseconds firstRefusalPause{60000};
    std::chrono::milliseconds longestRefusalPause{600000};
    // A server's Retry-After is honoured up to this.
    std::chrono::milliseconds longestRetryAfter{600000};
};

// What a failed download said: why, for the status bar and the log, and how
// long the server asked us to wait.
struct FailureNote {
    DownloadFailure failure = DownloadFailure::None;
    // The answer's HTTP status, 0 when none came.
    int status = 0;
    // The page arrived but could not be read as the directory's text.
    bool unreadable = false;
    std::chrono::seconds retryAfter{0};

    static FailureNote Of(const PageDownload& download) {
        return {download.failure, download.status, download.unreadable, download.retryAfter};
    }
    // A final answer of the server: it refuses this page, or the site.
    bool Refusal() const { return failure == DownloadFailure::Final && status >= 400; }
};

// `first` doubled for each earlier pause, never past `longest`; a server's
// Retry-After takes its place, up to the plan's bound.
std::chrono::milliseconds PauseAfter(const RetryPlan& plan, const FailureNote& why, int pauses,
                                     std::chrono::milliseconds first,
                                     std::chrono::milliseconds longest);

// Logs a failed download of `url` and what the walk does about it.
void LogFailure(std::string_view url, const PageDownload& download, std::string_view outcome);

}  // namespace lodexa
