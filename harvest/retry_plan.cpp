/*
 * Computes how long a walk waits before asking again, and writes failed downloads to the harvest
 * log.
 */
#include "harvest/retry_plan.h"

#include <algorithm>

#include "platform/log.h"

namespace lodexa {

std::chrono::milliseconds PauseAfter(const RetryPlan& plan, const FailureNote& why, int pauses,
                                     std::chrono::milliseconds first,
                                     std::chrono::milliseconds longest) {
    // A server's Retry-After replaces the doubling entirely, capped by the plan's bound.
    if (why.retryAfter.count() > 0)
        return std::min<std::chrono::milliseconds>(why.retryAfter, plan.longestRetryAfter);
    std::chrono::milliseconds pause = first;
    // The pause doubles once per earlier pause: first 1 s with pauses 3 gives 4 s. The loop stops
    // at longest, so large counts cannot overflow.
    for (int i = 1; i < pauses && pause < longest; ++i)
        pause *= 2;
    return std::min(pause, longest);
}

void LogFailure(std::string_view url, const PageDownload& download, std::string_view outcome) {
    LogNote(LogRoom::Harvest, Text(url) + ": " + download.reason + "; " + Text(outcome));
}

}  // namespace lodexa
