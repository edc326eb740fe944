// How a walk tries again what failed: a page's pauses and tries while the
// site answers, what gives it up, and when the site is held, down and back.

#include <gtest/gtest.h>

#include <vector>

#include "harvest/site_watch.h"
#include "harvest/waiting_pages.h"
#include "tests/support/case_name.h"

namespace lodexa {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using TimePoint = WaitingPages::TimePoint;

constexpr TimePoint kStart{std::chrono::hours(1)};

FailureNote Note(DownloadFailure failure, int status = 0, seconds retryAfter = seconds(0)) {
    return {.failure = failure, .status = status, .retryAfter = retryAfter};
}

Text Page(int number) {
    return "http://d.test/" + std::to_string(number) + ".html";
}

const FailureNote kBusy = Note(DownloadFailure::Transient, 503);
const FailureNote kBroken = Note(DownloadFailure::Transient, 500);
const FailureNote kGone = Note(DownloadFailure::Final, 404);
const FailureNote kAway = Note(DownloadFailure::Unreachable);

// One failed try of page 7, the pause it then waits and whether its tries are
// used up.
struct FailedTry {
    FailureNote why;
    milliseconds pause;
    bool spent = false;
    // Whether the site answered meanwhile, so that the try counts.
    bool counts = true;
};

struct WaitingCase {
    const char* name;
    std::vector<FailedTry> tries;
};

class WaitingPagesTest : public ::testing::TestWithParam<WaitingCase> {};

// Each try of one page in turn, with the program's plan: the pause grows, the
// tries that count run out, and a spent page is given up only by an answer
// to a request asked after its last try.
TEST_P(WaitingPagesTest, PausesAndTriesOfAFailingPage) {
    WaitingPages waiting;
    TimePoint now = kStart;
    long long asked = 10;
    int number = 1;
    for (const FailedTry& attempt : GetParam().tries) {
        waiting.Failed(7, attempt.why, ++asked, now, RetryPlan{}, attempt.counts);
        ASSERT_TRUE(waiting.Contains(7));
        EXPECT_EQ(waiting.HasSpent(), attempt.spent) << "try " << number;
        if (!attempt.spent) {
            EXPECT_EQ(waiting.NextDue(), now + attempt.pause) << "try " << number;
            EXPECT_FALSE(waiting.Due(now + attempt.pause - milliseconds(1))) << "try " << number;
            EXPECT_EQ(waiting.Due(now + attempt.pause), 7) << "try " << number;
            now += attempt.pause;
        }
        ++number;
    }
    const bool spent = GetParam().tries.back().spent;
    EXPECT_TRUE(waiting.TakeSettled(asked).empty()) << "an answer asked before the last try";
    const std::vector<WaitingPages::GivenUp> settled = waiting.TakeSettled(asked + 1);
    ASSERT_EQ(settled.size(), spent ? 1u : 0u);
    if (spent) {
        EXPECT_EQ(settled[0].page, 7);
        EXPECT_EQ(settled[0].why.status, GetParam().tries.back().why.status)
            << "why it failed last";
    }
    EXPECT_EQ(waiting.Contains(7), !spent);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitingPagesTest,
    ::testing::Values(
        WaitingCase{"three_tries_within_seconds_then_given_up",
                    {{kBroken, seconds(1)}, {kBusy, seconds(2)}, {kBroken, {}, true}}},
        WaitingCase{"final_failure_spent_at_once", {{kGone, {}, true}}},
        WaitingCase{"tries_of_a_held_site_do_not_count",
                    {{kBroken, seconds(1)},
                     {kBusy, seconds(2), false, false},
                     {kBusy, seconds(4), false, false},
                     {kGone, seconds(8), false, false},
                     {kBroken, seconds(16)},
                     {kBroken, {}, true}}},
        WaitingCase{"unreachable_uses_no_try",
                    {{kAway, seconds(1)},
                     {kAway, seconds(2)},
                     {kAway, seconds(4)},
                     {kAway, seconds(8)},
                     {kAway, seconds(16)},
                     {kAway, seconds(32)},
                     {kAway, seconds(60)},
                     {kAway, seconds(60)}}},
        WaitingCase{"retry_after_honoured_up_to_ten_minutes",
                    {{Note(DownloadFailure::Transient, 429, seconds(7)), seconds(7)},
                     {Note(DownloadFailure::Transient, 503, seconds(3600)), seconds(600)}}}),
    testing::CaseName());

// The page due first goes first; a held site asks the one that waited
// longest, whatever its pause and even when spent; when the site was down,
// every page has its tries again, and "搜  索" makes every page due at once.
TEST(WaitingPagesTest, OrderRefundAndRestart) {
    WaitingPages waiting;
    const RetryPlan plan;
    waiting.Failed(3, kBroken, 1, kStart, plan, true);
    waiting.Failed(3, kBroken, 2, kStart, plan, true);
    waiting.Failed(9, kBusy, 3, kStart, plan, true);
    waiting.Failed(5, kGone, 4, kStart, plan, true);
    EXPECT_EQ(waiting.Due(kStart + seconds(2)), 9) << "its pause ended first";
    EXPECT_EQ(waiting.Longest(), 3);
    EXPECT_EQ(waiting.Retrying(), 2) << "page 5 is spent";
    EXPECT_EQ(waiting.LastFailure()->why.status, 503) << "of the pages to be tried again";
    EXPECT_EQ(waiting.CountAbove(4), 2);

    waiting.Refund(kStart + seconds(5));
    EXPECT_FALSE(waiting.HasSpent()) << "the final failure has its tries again";
    waiting.Failed(3, kBroken, 5, kStart + seconds(5), plan, true);
    EXPECT_EQ(waiting.NextDue(), kStart + seconds(5)) << "pages 9 and 5 are due";
    EXPECT_EQ(waiting.Saved(), (std::vector<WaitingPage>{{3, 1}, {9, 0}, {5, 0}}));

    waiting.DueAt(kStart);
    EXPECT_EQ(waiting.Due(kStart), 3);
    waiting.RemoveAbove(4);
    EXPECT_EQ(waiting.Saved(), (std::vector<WaitingPage>{{3, 1}}));

    waiting.Failed(3, kGone, 6, kStart, plan, true);
    EXPECT_EQ(waiting.Longest(), 3) << "a spent page is still a probe of a held site";
    waiting.Restore({{7, 3}});
    EXPECT_EQ(waiting.Due(kStart), 7) << "taken back from the journal, due at once";
    EXPECT_FALSE(waiting.LastFailure()) << "why it failed went with the program";
}

// Failures of different pages of either walk in a row hold the site; an
// answer to a request asked after them lets it go, one asked before does not.
TEST(SiteWatchTest, FailuresInARowHoldTheSiteUntilALaterRequestIsAnswered) {
    SiteWatch site;
    const long long first = site.Ask();
    const long long second = site.Ask();
    site.Failed(Page(1), first, DownloadFailure::Transient);
    site.Failed(Page(2), second, DownloadFailure::Transient);
    site.Answered("http://d.test/a.html", site.Ask());
    const long long early = site.Ask();
    site.Failed(Page(3), site.Ask(), DownloadFailure::Transient);
    site.Failed(Page(4), site.Ask(), DownloadFailure::Transient);
    EXPECT_FALSE(site.Held()) << "an answer came between";
    site.Failed(Page(4), site.Ask(), DownloadFailure::Transient);
    EXPECT_FALSE(site.Held()) << "a page failing again tells nothing of the site";
    site.Failed(Page(5), site.Ask(), DownloadFailure::Transient);
    EXPECT_TRUE(site.Held());
    EXPECT_EQ(site.NextProbe(), TimePoint{}) << "the first probe at once";
    EXPECT_FALSE(site.Down());
    EXPECT_FALSE(site.Answered("http://d.test/b.html", early));
    EXPECT_TRUE(site.Held()) << "asked before the failures";
    EXPECT_FALSE(site.Answered("http://d.test/c.html", site.Ask()));
    EXPECT_FALSE(site.Held());
    EXPECT_EQ(site.KnownGood(), "http://d.test/c.html");
    site.Failed(Page(6), site.Ask(), DownloadFailure::Unreachable);
    EXPECT_TRUE(site.Held()) << "a site that cannot be reached is held at once";
}

struct DownCase {
    const char* name;
    FailureNote why;
    std::vector<seconds> pauses;
};

class SiteDownTest : public ::testing::TestWithParam<DownCase> {};

// Probes that fail keep the site down, asked again at growing pauses; a probe
// that answers brings it back, a late answer to an earlier request does not.
TEST_P(SiteDownTest, ProbesAtGrowingPausesUntilOneAnswers) {
    SiteWatch site;
    for (int i = 0; i < 3; ++i)
        site.Failed(Page(i), site.Ask(), DownloadFailure::Transient);
    const long long beforeTheProbes = site.Ask();
    TimePoint now = kStart;
    for (const seconds pause : GetParam().pauses) {
        site.ProbeFailed(Page(0), site.Ask(), GetParam().why, now, RetryPlan{});
        EXPECT_TRUE(site.Down());
        EXPECT_EQ(site.NextProbe() - now, pause);
        now = site.NextProbe();
    }
    EXPECT_EQ(site.FailedProbes(), static_cast<int>(GetParam().pauses.size()));
    EXPECT_FALSE(site.Answered("http://d.test/late.html", beforeTheProbes));
    EXPECT_TRUE(site.Down());
    EXPECT_TRUE(site.Answered("http://d.test/a.html", site.Ask()));
    EXPECT_FALSE(site.Held());
    EXPECT_EQ(site.FailedProbes(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SiteDownTest,
    ::testing::Values(DownCase{"away",
                               kBusy,
                               {seconds(1), seconds(2), seconds(4), seconds(8), seconds(16),
                                seconds(32), seconds(60), seconds(60)}},
                      DownCase{"unreachable", kAway, {seconds(1), seconds(2), seconds(4)}},
                      DownCase{"refusing",
                               Note(DownloadFailure::Final, 403),
                               {seconds(60), seconds(120), seconds(240), seconds(480), seconds(600),
                                seconds(600)}},
                      DownCase{"rate_limited",
                               Note(DownloadFailure::Transient, 429, seconds(90)),
                               {seconds(90), seconds(90)}}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
