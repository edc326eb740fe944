#pragma once
// The status bar's third part: what the harvest is doing beyond the two counts,
// where it stands, how fast it goes and how long it still takes.

#include <optional>

#include "core/text.h"
#include "harvest/retry_plan.h"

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
    // The search walk has ended and the company walk has visited every row:
    // complete when nothing failed, else ended with what failed.
    bool ended = false;
    // The search walk has ended for the keyword: the work list is whole.
    bool searchEnded = false;
    // Rows of the work list the company walk has visited, and all its rows.
    int visited = 0;
    int total = 0;
    // Rows visited a minute while the harvest runs; none when it does not or
    // has not run long enough to tell.
    std::optional<int> perMinute;
    int failedPages = 0;
    int failedCompanies = 0;
    // Companies left out as listed already, and company pages that held none.
    int duplicates = 0;
    int unreadable = 0;
};

// For example "网站无法连接，5秒后第2次重试；进度：812/1109；每分钟300家",
// "网站暂时无法使用（503），45秒后重试；进度：812/1109", "进度：812/1109；每分钟300家；
// 剩余约1分钟" once the work list is whole, "采集完成；进度：1109/1109；重复20家，
// 无法识别25家" and "采集结束；3页、17家未能下载；进度：1109/1109"; empty before anything
// is listed.
Text ProgressText(const HarvestProgress& progress);

}  // namespace lodexa
