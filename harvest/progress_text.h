#pragma once
// The status bar's third part: what the harvest is doing beyond the two counts.

#include <optional>

#include "harvest/retry_plan.h"
#include "platform/text.h"

namespace lodexa {

// A walk that waits to try a page again.
struct RetryWait {
    RetryDecision decision;
    // Whole seconds until the next try, rounded up.
    int secondsLeft = 0;
};

struct HarvestProgress {
    // Set while a walk waits to try again; the search walk's wait when both do.
    std::optional<RetryWait> waiting;
    // The search walk has ended and the company walk has visited every row.
    bool completed = false;
    int failedPages = 0;
    int failedCompanies = 0;
};

// "网站无法连接，5秒后第2次重试", "采集完成", the pages and companies given up
// on; empty while all goes well.
Text ProgressText(const HarvestProgress& progress);

}  // namespace lodexa
