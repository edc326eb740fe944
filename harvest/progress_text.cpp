/*
 * Builds the status bar's progress line from a HarvestProgress snapshot, joining pieces with a GBK
 * separator. At most one of silence, site-down or waiting retries is shown, in that priority. Then
 * come end or stop, the visited/total count, pace and time left, and running failures. After an
 * end or stop, the companies left out follow. The helpers are pure functions of their arguments.
 */
#include "harvest/progress_text.h"

#include <string_view>

#include "platform/gbk.h"

namespace lodexa {
namespace {

// "45秒", "10分钟".
Text PauseText(int seconds) {
    // Up to 60 seconds shows in seconds; beyond that, minutes are rounded up, so 61 seconds reads
    // as 2 minutes.
    if (seconds <= 60) return DecimalText(seconds) + Gbk(u"秒");
    return DecimalText((seconds + 59) / 60) + Gbk(u"分钟");
}

// The site answers nothing, or refuses us: no page is counted, the walks
// wait as long as it takes.
Text SiteDownText(const SiteDownWait& wait) {
    const FailureNote& why = wait.why;
    Text what;
    // Refusal is tested first, so a final 403 reads as a refusal rather than as a plain status.
    if (why.Refusal()) {
        what = Gbk(u"网站拒绝访问（HTTP ") + DecimalText(why.status) + Gbk(u"）");
    } else if (why.failure == DownloadFailure::Unreachable) {
        what = Gbk(u"网站无法连接");
    } else if (why.status > 0) {
        what = Gbk(u"网站暂时无法使用（") + DecimalText(why.status) + Gbk(u"）");
    } else if (why.unreadable) {
        what = Gbk(u"网站返回的网页内容无法识别");
    } else {
        what = Gbk(u"网站暂时无法使用");
    }
    return what + Gbk(u"，") + PauseText(wait.secondsLeft) + Gbk(u"后重试");
}

// "3页、17家": the counts that are not 0, each with its unit.
Text Counts(int pages, std::u16string_view pageUnit, int companies,
            std::u16string_view companyUnit) {
    Text counts;
    // Zero counts are dropped, and the separator appears only when both are present; both zero
    // gives an empty string.
    if (pages > 0) counts = DecimalText(pages) + Gbk(pageUnit);
    if (companies > 0) {
        if (!counts.empty()) counts += Gbk(u"、");
        counts += DecimalText(companies) + Gbk(companyUnit);
    }
    return counts;
}

// "1页搜索结果、2家公司页面稍后重试（HTTP 500）": pages of a site that
// answers others, tried again between them.
Text WaitingText(const HarvestProgress& progress) {
    const Text which =
        Counts(progress.waitingPages, u"页搜索结果", progress.waitingCompanies, u"家公司页面");
    Text why;
    if (progress.waitingWhy) {
        const FailureNote& note = *progress.waitingWhy;
        if (note.failure == DownloadFailure::Unreachable) {
            why = Gbk(u"无法连接");
        } else if (note.unreadable) {
            why = Gbk(u"内容无法识别");
        } else if (note.status >= 400) {
            why = Gbk(u"HTTP ") + DecimalText(note.status);
        } else {
            why = Gbk(u"下载中断");
        }
        why = Gbk(u"（") + why + Gbk(u"）");
    }
    return which + Gbk(u"稍后重试") + why;
}

// The rows still to visit at the pace of the last minute.
Text TimeLeftText(int rows, int perMinute) {
    // This is ceiling division: 310 rows at 300 a minute give 2 minutes. The long long keeps rows
    // + perMinute from overflowing int, and callers pass a positive perMinute.
    const long long minutes = (static_cast<long long>(rows) + perMinute - 1) / perMinute;
    // At most one minute's worth of rows reads as under a minute instead of a rounded figure.
    if (rows <= perMinute) return Gbk(u"剩余不到1分钟");
    if (minutes < 60) return Gbk(u"剩余约") + DecimalText(minutes) + Gbk(u"分钟");
    // For example, 125 minutes read as 2 hours 5 minutes.
    return Gbk(u"剩余约") + DecimalText(minutes / 60) + Gbk(u"小时") + DecimalText(minutes % 60) +
           Gbk(u"分钟");
}

// "采集结束；3页、17家未能下载": what kept the harvest from being complete.
Text EndedText(const HarvestProgress& progress) {
    return Gbk(u"采集结束；") +
           Counts(progress.failedPages, u"页", progress.failedCompanies, u"家") + Gbk(u"未能下载");
}

void Join(Text& text, const Text& piece) {
    // The separator goes only between pieces, never before the first.
    if (!text.empty()) text += Gbk(u"；");
    text += piece;
}

}  // namespace

Text ProgressText(const HarvestProgress& progress) {
    Text text;
    const int failed = progress.failedPages + progress.failedCompanies;
    // A silent request outranks a down site, which outranks waiting retries; only one of them is
    // shown.
    if (progress.silentSeconds) {
        Join(text, Gbk(u"网站无响应，已等待") + DecimalText(*progress.silentSeconds) + Gbk(u"秒"));
    } else if (progress.siteDown) {
        Join(text, SiteDownText(*progress.siteDown));
    } else if (progress.waitingPages + progress.waitingCompanies > 0) {
        Join(text, WaitingText(progress));
    }
    // An end with nothing failed reads as complete; otherwise EndedText names the failed pages and
    // companies.
    if (progress.ended) Join(text, failed == 0 ? Gbk(u"采集完成") : EndedText(progress));
    if (progress.stopped && !progress.ended) Join(text, Gbk(u"已停止"));
    if (progress.total > 0) {
        Join(text,
             Gbk(u"进度：") + DecimalText(progress.visited) + "/" + DecimalText(progress.total));
    }
    if (progress.perMinute && !progress.ended && progress.total > 0) {
        Join(text, Gbk(u"每分钟") + DecimalText(*progress.perMinute) + Gbk(u"家"));
        // Time left shows only once the search walk has ended and the total is final. It also
        // needs a site that is not down and a pace above zero, which TimeLeftText divides by.
        if (progress.searchEnded && !progress.siteDown && *progress.perMinute > 0) {
            Join(text, TimeLeftText(progress.total - progress.visited, *progress.perMinute));
        }
    }
    if (failed > 0 && !progress.ended) {
        Join(text, Gbk(u"失败：") + DecimalText(progress.failedPages) + Gbk(u"页，") +
                       DecimalText(progress.failedCompanies) + Gbk(u"家"));
    }
    // Duplicates and unreadable pages are reported only after the harvest ends or stops.
    if ((progress.ended || progress.stopped) && progress.duplicates + progress.unreadable > 0) {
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
