#include "harvest/retry_plan.h"

#include <gtest/gtest.h>

#include <vector>

#include "harvest/progress_text.h"
#include "platform/gbk.h"
#include "tests/support/case_name.h"

namespace lodexa {
namespace {

using Action = RetryDecision::Action;
using std::chrono::milliseconds;
using std::chrono::seconds;

PageDownload Answer(DownloadFailure failure, int status = 0, seconds retryAfter = seconds(0)) {
    PageDownload download;
    download.failure = failure;
    download.status = status;
    download.retryAfter = retryAfter;
    return download;
}

struct Try {
    PageDownload download;
    Action action;
    milliseconds pause{0};
};

struct RetryCase {
    const char* name;
    std::vector<Try> tries;
};

class RetryCounterTest : public ::testing::TestWithParam<RetryCase> {};

// Each try of one page in turn, with the default plan.
TEST_P(RetryCounterTest, DecidesPauseAndLastTry) {
    RetryCounter counter;
    int number = 1;
    for (const Try& attempt : GetParam().tries) {
        const RetryDecision decision = counter.After(attempt.download, RetryPlan{});
        EXPECT_EQ(decision.action, attempt.action) << "try " << number;
        EXPECT_EQ(decision.pause, attempt.pause) << "try " << number;
        if (decision.action == Action::Retry) {
            EXPECT_EQ(decision.nextTry, number + 1);
        }
        ++number;
    }
}

const PageDownload kBusy = Answer(DownloadFailure::Transient, 503);
const PageDownload kCutOff = Answer(DownloadFailure::Transient);
const PageDownload kAway = Answer(DownloadFailure::Unreachable);

INSTANTIATE_TEST_SUITE_P(
    Cases, RetryCounterTest,
    ::testing::Values(
        RetryCase{"page_arrives", {{Answer(DownloadFailure::None, 200), Action::Go}}},
        RetryCase{"not_found_is_final", {{Answer(DownloadFailure::Final, 404), Action::GiveUp}}},
        RetryCase{
            "busy_then_arrives",
            {{kBusy, Action::Retry, seconds(1)}, {Answer(DownloadFailure::None, 200), Action::Go}}},
        RetryCase{"six_tries_then_given_up",
                  {{kBusy, Action::Retry, seconds(1)},
                   {kCutOff, Action::Retry, seconds(2)},
                   {kBusy, Action::Retry, seconds(4)},
                   {kBusy, Action::Retry, seconds(8)},
                   {kCutOff, Action::Retry, seconds(16)},
                   {kBusy, Action::GiveUp}}},
        RetryCase{
            "retry_after_honoured_up_to_a_minute",
            {{Answer(DownloadFailure::Transient, 429, seconds(7)), Action::Retry, seconds(7)},
             {Answer(DownloadFailure::Transient, 503, seconds(3600)), Action::Retry, seconds(60)}}},
        RetryCase{"unreachable_never_given_up",
                  {{kAway, Action::Retry, seconds(1)},
                   {kAway, Action::Retry, seconds(2)},
                   {kAway, Action::Retry, seconds(4)},
                   {kAway, Action::Retry, seconds(8)},
                   {kAway, Action::Retry, seconds(16)},
                   {kAway, Action::Retry, seconds(32)},
                   {kAway, Action::Retry, seconds(60)},
                   {kAway, Action::Retry, seconds(60)},
                   {Answer(DownloadFailure::None, 200), Action::Go}}},
        RetryCase{"unreachable_tries_do_not_use_up_the_last_try",
                  {{kBusy, Action::Retry, seconds(1)},
                   {kAway, Action::Retry, seconds(2)},
                   {kAway, Action::Retry, seconds(4)},
                   {kBusy, Action::Retry, seconds(2)},
                   {kBusy, Action::Retry, seconds(4)},
                   {kBusy, Action::Retry, seconds(8)},
                   {kBusy, Action::Retry, seconds(16)},
                   {kBusy, Action::GiveUp}}}),
    testing::CaseName());

struct ProgressCase {
    const char* name;
    HarvestProgress progress;
    std::u16string text;
};

class ProgressTextTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTextTest, SaysWhatTheHarvestDoes) {
    EXPECT_EQ(ProgressText(GetParam().progress), Gbk(GetParam().text));
}

RetryWait Waiting(DownloadFailure failure, int status, int nextTry, int secondsLeft) {
    RetryDecision decision;
    decision.action = Action::Retry;
    decision.failure = failure;
    decision.status = status;
    decision.nextTry = nextTry;
    return {decision, secondsLeft};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTextTest,
    ::testing::Values(
        ProgressCase{"all_well", {}, u""},
        ProgressCase{"unreachable",
                     {.waiting = Waiting(DownloadFailure::Unreachable, 0, 2, 5)},
                     u"网站无法连接，5秒后第2次重试"},
        ProgressCase{"server_busy",
                     {.waiting = Waiting(DownloadFailure::Transient, 503, 3, 2)},
                     u"网站暂时无法响应（HTTP 503），2秒后第3次重试"},
        ProgressCase{"cut_off",
                     {.waiting = Waiting(DownloadFailure::Transient, 0, 2, 1), .failedPages = 1},
                     u"网页下载中断，1秒后第2次重试；失败：1页，0家"},
        ProgressCase{"completed",
                     {.waiting = std::nullopt, .completed = true, .failedCompanies = 4},
                     u"采集完成；失败：0页，4家"}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
