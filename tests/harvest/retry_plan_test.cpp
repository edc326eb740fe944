#include "harvest/retry_plan.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace lodexa
