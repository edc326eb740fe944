#include "harvest/retry_plan.h"

#include <gtest/gtest.h>

#include <optional>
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

// What the site did with other requests since the page's last try;
// AnsweredLate: a download asked for before the page's first try arrived.
enum class Others { Nothing, Answered, Failed, AnsweredLate };

struct Try {
    PageDownload download;
    Action action;
    milliseconds pause{0};
    Others others = Others::Nothing;
    // What a page known to work did when asked beside this try.
    std::optional<bool> knownGoodAnswered{};
    bool outage = false;
};

struct RetryCase {
    const char* name;
    std::vector<Try> tries;
};

class RetryCounterTest : public ::testing::TestWithParam<RetryCase> {};

// Each try of one page in turn, with the default plan.
TEST_P(RetryCounterTest, DecidesPauseAndLastTry) {
    RetryCounter counter;
    SiteWatch site;
    site.Answered("http://d.test/earlier.html");
    const long long askedBefore = site.Ask();
    int number = 1;
    for (const Try& attempt : GetParam().tries) {
        if (attempt.others == Others::Answered) site.Answered("http://d.test/other.html");
        if (attempt.others == Others::Failed) site.Failed();
        if (attempt.others == Others::AnsweredLate)
            site.Answered("http://d.test/slow.html", askedBefore);
        const RetryDecision decision =
            counter.After(attempt.download, RetryPlan{}, site, attempt.knownGoodAnswered);
        EXPECT_EQ(decision.action, attempt.action) << "try " << number;
        EXPECT_EQ(decision.pause, attempt.pause) << "try " << number;
        EXPECT_EQ(decision.outage, attempt.outage) << "try " << number;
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
        RetryCase{"six_tries_then_given_up_while_the_site_answers_others",
                  {{kBusy, Action::Retry, seconds(1)},
                   {kCutOff, Action::Retry, seconds(2), Others::Answered},
                   {kBusy, Action::Retry, seconds(4)},
                   {kBusy, Action::Retry, seconds(8)},
                   {kCutOff, Action::Retry, seconds(16), Others::Answered},
                   {kBusy, Action::GiveUp, seconds(0), Others::Answered}}},
        RetryCase{"site_that_answers_nothing_is_waited_for_without_using_up_tries",
                  {{kBusy, Action::Retry, seconds(1)},
                   {kCutOff, Action::Retry, seconds(2), Others::Failed},
                   {kBusy, Action::Retry, seconds(4), Others::Failed},
                   {kBusy, Action::Retry, seconds(8)},
                   {kBusy, Action::Retry, seconds(16), Others::Failed, false},
                   {kBusy, Action::Retry, seconds(1), Others::Failed, false, true},
                   {kBusy, Action::Retry, seconds(2), Others::Nothing, false, true},
                   {kCutOff, Action::Retry, seconds(4), Others::Failed, std::nullopt, true},
                   {kBusy, Action::Retry, seconds(8), Others::Failed, false, true},
                   {kBusy, Action::Retry, seconds(16), Others::Nothing, false, true},
                   {kBusy, Action::Retry, seconds(32), Others::Failed, false, true},
                   {kBusy, Action::Retry, seconds(60), Others::Failed, false, true},
                   {kBusy, Action::Retry, seconds(60), Others::Nothing, false, true},
                   {Answer(DownloadFailure::None, 200), Action::Go}}},
        RetryCase{"page_that_fails_while_a_page_known_to_work_answers_is_given_up",
                  {{kBusy, Action::Retry, seconds(1)},
                   {kBusy, Action::Retry, seconds(2)},
                   {kBusy, Action::Retry, seconds(4)},
                   {kBusy, Action::Retry, seconds(8)},
                   {kBusy, Action::Retry, seconds(16), Others::Nothing, true},
                   {kBusy, Action::GiveUp, seconds(0), Others::Nothing, true}}},
        RetryCase{"site_seen_answering_only_at_the_last_try_gives_one_more_try_soon",
                  {{kBusy, Action::Retry, seconds(1)},
                   {kBusy, Action::Retry, seconds(2)},
                   {kBusy, Action::Retry, seconds(4)},
                   {kBusy, Action::Retry, seconds(8)},
                   {kBusy, Action::Retry, seconds(16)},
                   {kBusy, Action::Retry, seconds(1), Others::Nothing, true},
                   {kBusy, Action::GiveUp, seconds(0), Others::Nothing, true}}},
        RetryCase{"an_answer_asked_for_before_the_outage_is_no_sign_the_site_answers",
                  {{kBusy, Action::Retry, seconds(1)},
                   {kBusy, Action::Retry, seconds(2)},
                   {kBusy, Action::Retry, seconds(4)},
                   {kBusy, Action::Retry, seconds(8)},
                   {kBusy, Action::Retry, seconds(16), Others::AnsweredLate},
                   {kBusy, Action::Retry, seconds(1), Others::Failed, false, true}}},
        RetryCase{"site_back_after_failing_others_gives_the_page_its_tries_again",
                  {{kBusy, Action::Retry, seconds(1)},
                   {kBusy, Action::Retry, seconds(2), Others::Failed},
                   {kBusy, Action::Retry, seconds(4), Others::Failed},
                   {kBusy, Action::Retry, seconds(8), Others::Failed},
                   {kBusy, Action::Retry, seconds(16), Others::Failed},
                   {kCutOff, Action::Retry, seconds(1), Others::Answered},
                   {kBusy, Action::Retry, seconds(2), Others::Answered},
                   {kBusy, Action::Retry, seconds(4), Others::Answered},
                   {kBusy, Action::Retry, seconds(8), Others::Answered},
                   {kBusy, Action::Retry, seconds(16), Others::Answered},
                   {kBusy, Action::GiveUp, seconds(0), Others::Answered}}},
        RetryCase{"site_back_while_the_page_waits_it_out",
                  {{kBusy, Action::Retry, seconds(1)},
                   {kBusy, Action::Retry, seconds(2)},
                   {kBusy, Action::Retry, seconds(4)},
                   {kBusy, Action::Retry, seconds(8)},
                   {kBusy, Action::Retry, seconds(16)},
                   {kBusy, Action::Retry, seconds(1), Others::Nothing, false, true},
                   {kBusy, Action::Retry, seconds(2), Others::Nothing, false, true},
                   {kBusy, Action::Retry, seconds(1), Others::Nothing, true},
                   {Answer(DownloadFailure::None, 200), Action::Go}}},
        RetryCase{"retry_after_honoured_up_to_ten_minutes",
                  {{Answer(DownloadFailure::Transient, 429, seconds(7)), Action::Retry, seconds(7)},
                   {Answer(DownloadFailure::Transient, 503, seconds(3600)), Action::Retry,
                    seconds(600)}}},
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
                   {kBusy, Action::Retry, seconds(16), Others::Answered},
                   {kBusy, Action::GiveUp, seconds(0), Others::Answered}}}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
