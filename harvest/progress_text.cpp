#include "harvest/progress_text.h"

#include "platform/gbk.h"

namespace lodexa {
namespace {

Text WaitText(const RetryWait& wait) {
    const RetryDecision& decision = wait.decision;
    // The site is down: no try is counted, the walk waits as long as it takes.
    if (decision.outage) {
        const Text status =
            decision.status > 0 ? Gbk(u"（") + DecimalText(decision.status) + Gbk(u"）") : Text();
        return Gbk(u"网站暂时无法使用") + status + Gbk(u"，") + DecimalText(wait.secondsLeft) +
               Gbk(u"秒后重试");
    }
    Text why;
    if (decision.failure == DownloadFailure::Unreachable) {
        why = Gbk(u"网站无法连接");
    } else if (decision.unreadable) {
        why = Gbk(u"网页内容无法识别");
    } else if (decision.status >= 400) {
        why = Gbk(u"网站暂时无法响应（HTTP ") + DecimalText(decision.status) + Gbk(u"）");
    } else {
        why = Gbk(u"网页下载中断");
    }
    return why + Gbk(u"，") + DecimalText(wait.secondsLeft) + Gbk(u"秒后第") +
           DecimalText(decision.nextTry) + Gbk(u"次重试");
}

// The rows still to visit at the pace of the last minute.
Text TimeLeftText(int rows, int perMinute) {
    const long long minutes = (static_cast<long long>(rows) + perMinute - 1) / perMinute;
    if (rows <= perMinute) return Gbk(u"剩余不到1分钟");
    if (minutes < 60) return Gbk(u"剩余约") + DecimalText(minutes) + Gbk(u"分钟");
    return Gbk(u"剩余约") + DecimalText(minutes / 60) + Gbk(u"小时") + DecimalText(minutes % 60) +
           Gbk(u"分钟");
}

// "采集结束；3页、17家未能下载": what kept the harvest from being complete.
Text EndedText(const HarvestProgress& progress) {
    Text failed;
    if (progress.failedPages > 0) failed = DecimalText(progress.failedPages) + Gbk(u"页");
    if (progress.failedCompanies > 0) {
        if (!failed.empty()) failed += Gbk(u"、");
        failed += DecimalText(progress.failedCompanies) + Gbk(u"家");
    }
    return Gbk(u"采集结束；") + failed + Gbk(u"未能下载");
}

void Join(Text& text, const Text& piece) {
    if (!text.empty()) text += Gbk(u"；");
    text += piece;
}

}  // namespace

Text ProgressText(const HarvestProgress& progress) {
    Text text;
    const int failed = progress.failedPages + progress.failedCompanies;
    if (progress.waiting) Join(text, WaitText(*progress.waiting));
    if (progress.ended) Join(text, failed == 0 ? Gbk(u"采集完成") : EndedText(progress));
    if (progress.total > 0) {
        Join(text,
             Gbk(u"进度：") + DecimalText(progress.visited) + "/" + DecimalText(progress.total));
    }
    if (progress.perMinute && !progress.ended && progress.total > 0) {
        Join(text, Gbk(u"每分钟") + DecimalText(*progress.perMinute) + Gbk(u"家"));
        if (progress.searchEnded && !progress.waiting && *progress.perMinute > 0) {
            Join(text, TimeLeftText(progress.total - progress.visited, *progress.perMinute));
        }
    }
    if (failed > 0 && !progress.ended) {
        Join(text, Gbk(u"失败：") + DecimalText(progress.failedPages) + Gbk(u"页，") +
                       DecimalText(progress.failedCompanies) + Gbk(u"家"));
    }
    if (progress.ended && progress.duplicates + progress.unreadable > 0) {
        Text left;
        if (progress.duplicates > 0)
            left = Gbk(u"重复") + DecimalText(progress.duplicates) + Gbk(u"家");
        if (progress.unreadable > 0) {
            if (!left.empty()) left += Gbk(u"，");
            left += Gbk(u"无法识别") + DecimalText(progress.unreadable) + Gbk(u"家");
        }
        Join(text, left);
    }
    return text;
}

}  // namespace lodexa
