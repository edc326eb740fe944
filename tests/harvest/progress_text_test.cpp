/*
 * Checks the GBK status line that ProgressText builds from a HarvestProgress, and the
 * rows-a-minute pace that HarvestPace keeps. Each ProgressTextTest case starts from a default
 * HarvestProgress and lets its set lambda fill only some fields. It then compares the result with
 * the expected UTF-16 text converted by Gbk, so the cases show which fields each part of the line
 * reads and which states outrank others. The two HarvestPaceTest tests feed timed, running row
 * counts through Sample, Hold and Forget, and check PerMinute after each stage.
 */
#include "harvest/progress_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "harvest/harvest_pace.h"
#include "platform/gbk.h"
#include "tests/support/case_name.h"

namespace lodexa {
namespace {

// Builds the site-down wait that ProgressText reports: why the site failed, with the HTTP status
// (0 when no answer came), and the seconds until the next probe.
SiteDownWait Down(DownloadFailure failure, int status, int secondsLeft) {
    return {FailureNote{.failure = failure, .status = status}, secondsLeft};
}

// name labels the instance through CaseName. set fills only the fields a case needs, so every
// other field keeps the HarvestProgress default.
struct ProgressCase {
    const char* name;
    std::function<void(HarvestProgress&)> set;
    std::u16string text;
};

class ProgressTextTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTextTest, SaysWhatTheHarvestDoes) {
    HarvestProgress progress;
    GetParam().set(progress);
    // ProgressText gives GBK bytes, so the expected text is written in UTF-16 and converted before
    // the comparison.
    EXPECT_EQ(ProgressText(progress), Gbk(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTextTest,
    ::testing::Values(ProgressCase{"nothing_listed", [](HarvestProgress&) {}, u""},
                      ProgressCase{"running",
                                   [](HarvestProgress& p) {
                                       // The search has not ended here, so no time left is shown,
                                       // since the total can still grow.
                                       p.visited = 812;
                                       p.total = 1109;
                                       p.perMinute = 300;
                                   },
                                   u"进度：812/1109；每分钟300家"},
                      ProgressCase{"work_list_whole",
                                   [](HarvestProgress& p) {
                                       // With the search ended the total is final. The time left
                                       // is (1109 - 812) / 120 = 2.475 minutes, which is shown
                                       // rounded up as about 3.
                                       p.searchEnded = true;
                                       p.visited = 812;
                                       p.total = 1109;
                                       p.perMinute = 120;
                                   },
                                   u"进度：812/1109；每分钟120家；剩余约3分钟"},
                      ProgressCase{"hours_left",
                                   [](HarvestProgress& p) {
                                       p.searchEnded = true;
                                       // 40000 rows at 300 a minute is 133.3 minutes, rounded up
                                       // to 134 and shown as 2 hours 14 minutes. visited stays at
                                       // 0 and still prints as 0/40000.
                                       p.total = 40000;
                                       p.perMinute = 300;
                                   },
                                   u"进度：0/40000；每分钟300家；剩余约2小时14分钟"},
                      ProgressCase{"last_minute",
                                   [](HarvestProgress& p) {
                                       p.searchEnded = true;
                                       // 109 rows at 300 a minute is under one minute, which gets
                                       // its own wording instead of rounding up to 1.
                                       p.visited = 1000;
                                       p.total = 1109;
                                       p.perMinute = 300;
                                   },
                                   u"进度：1000/1109；每分钟300家；剩余不到1分钟"},
                      ProgressCase{"unreachable",
                                   [](HarvestProgress& p) {
                                       // The wait leads the line. A pace of 0 is still printed,
                                       // yet even with the search ended no time left follows it.
                                       p.siteDown = Down(DownloadFailure::Unreachable, 0, 5);
                                       p.searchEnded = true;
                                       p.visited = 10;
                                       p.total = 20;
                                       p.perMinute = 0;
                                   },
                                   u"网站无法连接，5秒后重试；进度：10/20；每分钟0家"},
                      ProgressCase{"site_down",
                                   [](HarvestProgress& p) {
                                       // A set siteDown leads, and the 3 waiting companies are not
                                       // mentioned. A Transient 503 prints the bare code in
                                       // brackets, and perMinute left at its default drops the
                                       // pace part.
                                       p.siteDown = Down(DownloadFailure::Transient, 503, 45);
                                       p.waitingCompanies = 3;
                                       p.visited = 80;
                                       p.total = 100;
                                   },
                                   u"网站暂时无法使用（503），45秒后重试；进度：80/100"},
                      ProgressCase{"site_down_without_an_answer",
                                   [](HarvestProgress& p) {
                                       // Status 0 drops the bracketed code, and with total still
                                       // at 0 no progress part is added.
                                       p.siteDown = Down(DownloadFailure::Transient, 0, 60);
                                   },
                                   u"网站暂时无法使用，60秒后重试"},
                      ProgressCase{"site_refuses_us",
                                   [](HarvestProgress& p) {
                                       // A Final failure prints as HTTP 403 instead of a bare
                                       // code. 541 seconds is 9 minutes 1 second and is shown as
                                       // 10 minutes.
                                       p.siteDown = Down(DownloadFailure::Final, 403, 541);
                                       p.visited = 5;
                                       p.total = 20;
                                   },
                                   u"网站拒绝访问（HTTP 403），10分钟后重试；进度：5/20"},
                      ProgressCase{"broken_company_page",
                                   [](HarvestProgress& p) {
                                       // With no site down, the waiting companies and their
                                       // failure note lead the line, and a Transient 500 reads as
                                       // HTTP 500.
                                       p.waitingCompanies = 1;
                                       p.waitingWhy = FailureNote{DownloadFailure::Transient, 500};
                                       p.visited = 5;
                                       p.total = 30;
                                   },
                                   u"1家公司页面稍后重试（HTTP 500）；进度：5/30"},
                      ProgressCase{"pages_cut_off",
                                   [](HarvestProgress& p) {
                                       // Waiting pages come before waiting companies in one part.
                                       // A Transient failure with status 200 reads as a cut-off
                                       // download. One failed page brings the failure part, which
                                       // still shows 0 companies.
                                       p.waitingPages = 1;
                                       p.waitingCompanies = 2;
                                       p.waitingWhy = FailureNote{DownloadFailure::Transient, 200};
                                       p.failedPages = 1;
                                   },
                                   u"1页搜索结果、2家公司页面稍后重试（下载中断）；"
                                   u"失败：1页，0家"},
                      ProgressCase{
                          "page_unreadable",
                          [](HarvestProgress& p) {
                              p.waitingPages = 1;
                              // The third field marks content that could not be recognised, and it
                              // changes the wording that status 200 alone gives.
                              p.waitingWhy = FailureNote{DownloadFailure::Transient, 200, true};
                          },
                          u"1页搜索结果稍后重试（内容无法识别）"},
                      ProgressCase{"silent_site",
                                   [](HarvestProgress& p) {
                                       // silentSeconds outranks the site-down wait set on the next
                                       // line: the line tells of the 12 silent seconds and nothing
                                       // of the 45-second retry.
                                       p.silentSeconds = 12;
                                       p.siteDown = Down(DownloadFailure::Transient, 503, 45);
                                       p.visited = 80;
                                       p.total = 100;
                                   },
                                   u"网站无响应，已等待12秒；进度：80/100"},
                      ProgressCase{"stopped",
                                   [](HarvestProgress& p) {
                                       // A stopped harvest shows no pace. Failures print as pages
                                       // then companies, keeping 0 pages, and duplicates follow.
                                       p.stopped = true;
                                       p.visited = 1029;
                                       p.total = 1705;
                                       p.failedCompanies = 2;
                                       p.duplicates = 3;
                                   },
                                   u"已停止；进度：1029/1705；失败：0页，2家；重复3家"},
                      ProgressCase{"stopped_before_anything_was_listed",
                                   [](HarvestProgress& p) { p.stopped = true; }, u"已停止"},
                      ProgressCase{"complete",
                                   [](HarvestProgress& p) {
                                       // Ended with no failures, the line says complete and drops
                                       // the pace even though perMinute is set. Duplicates and
                                       // unreadable share one part.
                                       p.ended = true;
                                       p.searchEnded = true;
                                       p.visited = 1109;
                                       p.total = 1109;
                                       p.perMinute = 1200;
                                       p.duplicates = 20;
                                       p.unreadable = 25;
                                   },
                                   u"采集完成；进度：1109/1109；重复20家，无法识别25家"},
                      ProgressCase{"ended_with_failures",
                                   [](HarvestProgress& p) {
                                       // Failures move into the head beside the ending word,
                                       // instead of the separate failure part used while stopped.
                                       p.ended = true;
                                       p.searchEnded = true;
                                       p.visited = 1109;
                                       p.total = 1109;
                                       p.failedPages = 3;
                                       p.failedCompanies = 17;
                                       p.unreadable = 2;
                                   },
                                   u"采集结束；3页、17家未能下载；进度：1109/1109；无法识别2家"},
                      ProgressCase{"ended_with_companies_failed",
                                   [](HarvestProgress& p) {
                                       // Zero failed pages are left out of the head, where the
                                       // stopped line kept 0 pages.
                                       p.ended = true;
                                       p.visited = 4;
                                       p.total = 4;
                                       p.failedCompanies = 1;
                                   },
                                   u"采集结束；1家未能下载；进度：4/4"}),
    testing::CaseName());

// The pace is that of the last minute, and says nothing for the first seconds.
TEST(HarvestPaceTest, CountsTheRowsOfTheLastMinute) {
    using std::chrono::seconds;
    const HarvestPace::Clock::time_point start{};
    HarvestPace pace;
    // Each Sample gives a time and the running row count, not the rows since the last sample.
    pace.Sample(start, 0);
    pace.Sample(start + seconds(4), 40);
    EXPECT_FALSE(pace.PerMinute()) << "four seconds tell nothing";
    pace.Sample(start + seconds(10), 100);
    // 100 rows over the first 10 seconds scale to 600 a minute.
    EXPECT_EQ(pace.PerMinute(), 600);
    // The count climbs 10 a second to 600 at second 60, then 1 a second to 660 at second 120, so
    // the minute from 60 to 120 holds 60 rows.
    for (int second = 11; second <= 120; ++second)
        pace.Sample(start + seconds(second), second <= 60 ? 10 * second : 600 + second - 60);
    EXPECT_EQ(pace.PerMinute(), 60) << "the fast first minute is forgotten";
    // Forget drops the samples, so PerMinute again has nothing to say.
    pace.Forget();
    EXPECT_FALSE(pace.PerMinute());
}

// The minutes the site answered nothing do not count: after an outage the
// pace is the site's pace while it answers.
TEST(HarvestPaceTest, TimeTheSiteAnsweredNothingIsNotCounted) {
    using std::chrono::seconds;
    const HarvestPace::Clock::time_point start{};
    HarvestPace pace;
    // A first minute at 10 rows a second, reaching 600 rows at second 60.
    for (int second = 0; second <= 60; ++second)
        pace.Sample(start + seconds(second), 10 * second);
    // Hold marks each of these 240 seconds as time the site answered nothing.
    for (int second = 61; second <= 300; ++second)
        pace.Hold(start + seconds(second));
    pace.Sample(start + seconds(301), 600);
    EXPECT_EQ(pace.PerMinute(), 600) << "not 600 rows over five minutes";
    // 100 rows in 10 more seconds is also 600 a minute, so the pace holds.
    pace.Sample(start + seconds(311), 700);
    EXPECT_EQ(pace.PerMinute(), 600);

    // A silence known to have begun before the last samples: they counted
    // nothing the site did.
    for (int second = 312; second <= 322; ++second)
        pace.Sample(start + seconds(second), 700);
    // The second time point dates the silence back to 311, so the eleven flat samples after it
    // count as held and not as seconds that made no rows.
    pace.Hold(start + seconds(323), start + seconds(311));
    pace.Sample(start + seconds(400), 700);
    // Another 100 rows in 10 seconds; if the flat seconds from 312 to 322 counted, the pace would
    // fall below 600.
    pace.Sample(start + seconds(410), 800);
    EXPECT_EQ(pace.PerMinute(), 600);
}

}  // namespace
}  // namespace lodexa
