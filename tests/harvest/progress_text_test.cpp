#include "harvest/progress_text.h"

#include <gtest/gtest.h>

#include <functional>

#include "harvest/harvest_pace.h"
#include "platform/gbk.h"
#include "tests/support/case_name.h"

namespace lodexa {
namespace {

RetryWait Waiting(DownloadFailure failure, int status, int nextTry, int secondsLeft) {
    RetryDecision decision;
    decision.action = RetryDecision::Action::Retry;
    decision.failure = failure;
    decision.status = status;
    decision.nextTry = nextTry;
    return {decision, secondsLeft};
}

struct ProgressCase {
    const char* name;
    std::function<void(HarvestProgress&)> set;
    std::u16string text;
};

class ProgressTextTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTextTest, SaysWhatTheHarvestDoes) {
    HarvestProgress progress;
    GetParam().set(progress);
    EXPECT_EQ(ProgressText(progress), Gbk(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTextTest,
    ::testing::Values(ProgressCase{"nothing_listed", [](HarvestProgress&) {}, u""},
                      ProgressCase{"running",
                                   [](HarvestProgress& p) {
                                       p.visited = 812;
                                       p.total = 1109;
                                       p.perMinute = 300;
                                   },
                                   u"进度：812/1109；每分钟300家"},
                      ProgressCase{"work_list_whole",
                                   [](HarvestProgress& p) {
                                       p.searchEnded = true;
                                       p.visited = 812;
                                       p.total = 1109;
                                       p.perMinute = 120;
                                   },
                                   u"进度：812/1109；每分钟120家；剩余约3分钟"},
                      ProgressCase{"hours_left",
                                   [](HarvestProgress& p) {
                                       p.searchEnded = true;
                                       p.total = 40000;
                                       p.perMinute = 300;
                                   },
                                   u"进度：0/40000；每分钟300家；剩余约2小时14分钟"},
                      ProgressCase{"last_minute",
                                   [](HarvestProgress& p) {
                                       p.searchEnded = true;
                                       p.visited = 1000;
                                       p.total = 1109;
                                       p.perMinute = 300;
                                   },
                                   u"进度：1000/1109；每分钟300家；剩余不到1分钟"},
                      ProgressCase{"unreachable",
                                   [](HarvestProgress& p) {
                                       p.waiting = Waiting(DownloadFailure::Unreachable, 0, 2, 5);
                                       p.searchEnded = true;
                                       p.visited = 10;
                                       p.total = 20;
                                       p.perMinute = 0;
                                   },
                                   u"网站无法连接，5秒后第2次重试；进度：10/20；每分钟0家"},
                      ProgressCase{"server_busy",
                                   [](HarvestProgress& p) {
                                       p.waiting = Waiting(DownloadFailure::Transient, 503, 3, 2);
                                   },
                                   u"网站暂时无法响应（HTTP 503），2秒后第3次重试"},
                      ProgressCase{"cut_off",
                                   [](HarvestProgress& p) {
                                       p.waiting = Waiting(DownloadFailure::Transient, 200, 2, 1);
                                       p.failedPages = 1;
                                   },
                                   u"网页下载中断，1秒后第2次重试；失败：1页，0家"},
                      ProgressCase{"unreadable",
                                   [](HarvestProgress& p) {
                                       p.waiting = Waiting(DownloadFailure::Transient, 200, 2, 1);
                                       p.waiting->decision.unreadable = true;
                                   },
                                   u"网页内容无法识别，1秒后第2次重试"},
                      ProgressCase{"site_down",
                                   [](HarvestProgress& p) {
                                       p.waiting = Waiting(DownloadFailure::Transient, 503, 9, 45);
                                       p.waiting->decision.outage = true;
                                       p.visited = 80;
                                       p.total = 100;
                                   },
                                   u"网站暂时无法使用（503），45秒后重试；进度：80/100"},
                      ProgressCase{"site_down_without_an_answer",
                                   [](HarvestProgress& p) {
                                       p.waiting = Waiting(DownloadFailure::Transient, 0, 9, 60);
                                       p.waiting->decision.outage = true;
                                   },
                                   u"网站暂时无法使用，60秒后重试"},
                      ProgressCase{"complete",
                                   [](HarvestProgress& p) {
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
    pace.Sample(start, 0);
    pace.Sample(start + seconds(4), 40);
    EXPECT_FALSE(pace.PerMinute()) << "four seconds tell nothing";
    pace.Sample(start + seconds(10), 100);
    EXPECT_EQ(pace.PerMinute(), 600);
    for (int second = 11; second <= 120; ++second)
        pace.Sample(start + seconds(second), second <= 60 ? 10 * second : 600 + second - 60);
    EXPECT_EQ(pace.PerMinute(), 60) << "the fast first minute is forgotten";
    pace.Forget();
    EXPECT_FALSE(pace.PerMinute());
}

}  // namespace
}  // namespace lodexa
