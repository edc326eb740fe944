#pragma once
// The status bar's third part: what the harvest is doing beyond the two counts,
// where it stands, how fast it goes and how long it still takes.

#include <optional>

#include "core/text.h"
#include "harvest/retry_plan.h"

namespace lodexa {

// The site is down: the walks wait to ask it again.
struct SiteDownWait {
    // Why the last request failed.
    FailureNote why;
    // Whole seconds until the next request, rounded up.
    int secondsLeft = 0;
};

struct HarvestProgress {
    // Whole seconds a request has waited for an answer, once it has waited
    // long enough to tell a silent site.
    std::optional<int> silentSeconds;
    // Set while the site is down.
    std::optional<SiteDownWait> siteDown;
    // Result pages and company pages that failed while the site answers,
    // waiting for a later try, and why the last of them failed.
    int waitingPages = 0;
    int waitingCompanies = 0;
    std::optional<FailureNote> waitingWhy;
    // The search walk has ended and the company walk has visited every row:
    // complete when nothing failed, else ended with what failed.
    bool ended = false;
    // The user stopped the harvest before it ended.
    bool stopped = false;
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

// For example "网站无法连接，5秒后重试；进度：812/1109；每分钟0家",
// "网站拒绝访问（HTTP 403），10分钟后重试", "1家公司页面稍后重试（HTTP 500）；
// 进度：812/1109；每分钟300家", "进度：812/1109；每分钟300家；
// 剩余约1分钟" once the work list is whole, "采集完成；进度：1109/1109；重复20家，
// 无法识别25家" and "采集结束；3页、17家未能下载；进度：1109/1109"; empty before anything
// is listed.
Text ProgressText(const HarvestProgress& progress);

}  // namespace lodexa
