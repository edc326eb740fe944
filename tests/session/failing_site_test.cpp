// A failing page holds nobody up and a site that refuses us is left in
// peace: a page that fails while the site answers steps aside and is given
// up after three tries; failures of different pages in a row hold the site,
// asked one probe at a time; result pages failing past the last listing end
// the results; the walks keep their periods; a page waiting for a later try
// outlives the program. All on the session's moved clock.

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <set>

#include "platform/gbk.h"
#include "session/harvest_session.h"
#include "tests/support/case_name.h"
#include "tests/support/event_loop.h"
#include "tests/support/scripted_site.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_harvest.h"

namespace lodexa {
namespace {

using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;
using testing::RunSessionUntil;
using testing::ScriptedSite;
using testing::StatusOf;

// What the rule before this one sent to a site answering 503 to everything
// after its first result page, in the first ten minutes (measured): each
// walk tried its own page six times over 31 s, then at pauses growing to a
// minute, a page known to work asked beside its tries.
constexpr int kLandedOutageRequests = 72;

Text Progress(HarvestSession& session) {
    return StatusOf(session, StatusPart::Progress);
}

// What the same walk asked for right after the first `request`: the next
// result page or company page; empty when nothing.
std::string AskedAfterFirst(const std::vector<std::string>& requests, const std::string& request) {
    const bool resultPage = request.starts_with("p=");
    auto first = std::find(requests.begin(), requests.end(), request);
    if (first == requests.end()) return {};
    const auto next = std::find_if(first + 1, requests.end(), [&](const std::string& asked) {
        return asked.starts_with("p=") == resultPage;
    });
    return next == requests.end() ? std::string() : *next;
}

struct FailingPageCase {
    const char* name;
    int companies;
    ScriptedSite::Misbehaviour misbehave;
    // The page that fails (a result page number, or the listing whose
    // company page it is), how often it is asked for, and the page asked for
    // right after its first failure.
    bool resultPage;
    int failing;
    int asked;
    int next;
    // How the harvest ends, and the companies it lists.
    std::u16string ended;
    int listed;
};

class FailingPageTest : public ::testing::TestWithParam<FailingPageCase> {};

// A page that fails while the site answers others steps aside: the walk asks
// its next page at once, and the harvest ends within seconds with every other
// company; a page failing for good is tried three times and given up, one
// that mends is taken when it arrives, after those asked meanwhile.
TEST_P(FailingPageTest, StepsAsideAndHoldsNobodyUp) {
    const FailingPageCase& test = GetParam();
    ScriptedSite site(test.companies, test.misbehave);
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session(clock, dialogs, testing::SetupFor(site.Host()));
    const auto start = clock.Now();
    ASSERT_TRUE(testing::HarvestToTheEnd(session, clock));

    EXPECT_LE(clock.Now() - start, seconds(5)) << "on the moved clock";
    auto request = [&](int page) {
        return test.resultPage ? "p=" + std::to_string(page) : site.PathOf(page);
    };
    EXPECT_EQ(site.TimesAsked(request(test.failing)), test.asked);
    EXPECT_EQ(AskedAfterFirst(site.Requests(), request(test.failing)), request(test.next))
        << "the walk went on at once";
    EXPECT_TRUE(Progress(session).starts_with(Gbk(test.ended))) << Utf8FromGbk(Progress(session));
    const ReportList& companies = session.List(ListId::CompanyList);
    EXPECT_EQ(companies.RowCount(), test.listed);
    const int pagesLeft = test.ended.find(u"1页") != std::u16string::npos ? 1 : 0;
    EXPECT_EQ(session.List(ListId::WorkList).RowCount(), test.companies - 20 * pagesLeft);
    if (!test.resultPage && test.listed == test.companies) {
        auto row = [&](int listing) {
            return companies.FindRow(GbkFromUtf8(site.CompanyOf(listing).name));
        };
        EXPECT_GT(row(test.failing), row(test.next)) << "listed when it arrived";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sites, FailingPageTest,
    ::testing::Values(FailingPageCase{"broken_company_page", 30,
                                      [](const ScriptedSite::Asked& asked) {
                                          return asked.listing == 5 ? 500 : 0;
                                      },
                                      false, 5, 3, 6, u"采集结束；1家未能下载；进度：30/30", 29},
                      FailingPageCase{"company_page_failing_twice_then_answering", 30,
                                      [](const ScriptedSite::Asked& asked) {
                                          return asked.listing == 5 && asked.before < 2 ? 503 : 0;
                                      },
                                      false, 5, 3, 6, u"采集完成；进度：30/30", 30},
                      FailingPageCase{"broken_result_page_between_good_ones", 60,
                                      [](const ScriptedSite::Asked& asked) {
                                          return asked.page == 2 ? 500 : 0;
                                      },
                                      true, 2, 3, 3, u"采集结束；1页未能下载；进度：40/40", 40}),
    testing::CaseName());

// The moments, on the moved clock, at which the site received each request:
// the clock stands still while a step is under way, so a request is stamped
// with the moment its step began.
class RequestTimes {
public:
    RequestTimes(const ScriptedSite& site, const testing::ManualClock& clock)
        : site_(site), clock_(clock) {}
    // Stamps the requests that came since the last look.
    void Look() {
        const std::size_t now = site_.Requests().size();
        times_.insert(times_.end(), now - times_.size(), clock_.Now());
    }
    const std::vector<SessionClock::TimePoint>& Times() const { return times_; }
    int Since(SessionClock::TimePoint moment) const {
        return static_cast<int>(
            std::count_if(times_.begin(), times_.end(), [&](auto time) { return time >= moment; }));
    }

private:
    const ScriptedSite& site_;
    const testing::ManualClock& clock_;
    std::vector<SessionClock::TimePoint> times_;
};

struct RefusalCase {
    const char* name;
    int status;
    // The first result page is refused too: no page is known to work.
    bool fromTheStart = false;
};

class RefusingSiteTest : public ::testing::TestWithParam<RefusalCase> {};

// A site that refuses every request after the first result page, as a
// directory does when it blocks a scraper, or from the start, is left in
// peace: a handful of
// requests in the first minute, then one probe at pauses growing to ten
// minutes; nothing is given up or piles up; the harvest goes on by itself
// once the site lets us in again.
TEST_P(RefusingSiteTest, IsLeftInPeaceAndHarvestedOnceItLetsUsIn) {
    std::atomic<bool> refusing = true;
    ScriptedSite site(60, [&](const ScriptedSite::Asked& asked) {
        const bool firstPage = asked.page == 1 && asked.before == 0 && !GetParam().fromTheStart;
        return refusing && !firstPage ? GetParam().status : 0;
    });
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session(clock, dialogs, testing::SetupFor(site.Host()));
    RequestTimes requests(site, clock);
    const auto start = clock.Now();
    std::set<Text> shown;
    auto runFor = [&](minutes moved) {
        return RunSessionUntil(session, clock, [&] {
            requests.Look();
            shown.insert(Progress(session));
            return clock.Now() - start >= moved;
        });
    };

    session.Search();
    ASSERT_TRUE(runFor(minutes(1)));
    EXPECT_LE(requests.Since(start), 6) << "a handful in the first minute";
    const Text refused =
        Gbk(u"网站拒绝访问（HTTP ") + DecimalText(GetParam().status) + Gbk(u"），");
    EXPECT_TRUE(Progress(session).starts_with(refused)) << Utf8FromGbk(Progress(session));

    const auto afterAMinute = clock.Now();
    ASSERT_TRUE(runFor(minutes(61)));
    const auto& times = requests.Times();
    EXPECT_LE(requests.Since(afterAMinute), 10) << "one probe a pause, up to ten minutes apart";
    for (std::size_t i = 1; i < times.size(); ++i) {
        if (times[i - 1] >= afterAMinute) {
            EXPECT_GE(times[i] - times[i - 1], seconds(60)) << "request " << i;
        }
    }
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const Text& text) {
        return text.starts_with(refused + Gbk(u"10分钟后重试"));
    }));
    EXPECT_FALSE(TextContains(Progress(session), Gbk(u"失败"))) << "nothing given up";
    EXPECT_EQ(session.List(ListId::WorkList).RowCount(), GetParam().fromTheStart ? 0 : 20)
        << "nothing piles up";

    refusing = false;
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return !session.Running(); }));
    EXPECT_EQ(Progress(session), Gbk(u"采集完成；进度：60/60"));
    EXPECT_EQ(session.List(ListId::CompanyList).RowCount(), 60);
}

INSTANTIATE_TEST_SUITE_P(Sites, RefusingSiteTest,
                         ::testing::Values(RefusalCase{"forbidden", 403},
                                           RefusalCase{"forbidden_from_the_start", 403, true},
                                           RefusalCase{"unauthorized", 401},
                                           RefusalCase{"unavailable_for_legal_reasons", 451},
                                           RefusalCase{"not_found", 404}),
                         testing::CaseName());

// A site that answers every request with 503 for ten minutes is waited out,
// one probe at a time: fewer requests than the landed rule sent, nothing
// given up, every company harvested once it is back.
TEST(SiteAwayTest, IsWaitedOutOneProbeAtATime) {
    std::atomic<bool> away = true;
    ScriptedSite site(60, [&](const ScriptedSite::Asked& asked) {
        return away && !(asked.page == 1 && asked.before == 0) ? 503 : 0;
    });
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session(clock, dialogs, testing::SetupFor(site.Host()));
    const auto start = clock.Now();
    session.Search();
    ASSERT_TRUE(
        RunSessionUntil(session, clock, [&] { return clock.Now() - start >= minutes(10); }));
    EXPECT_LE(static_cast<int>(site.Requests().size()) - 1, kLandedOutageRequests / 3)
        << "18 measured, fewer than the rule before sent";
    EXPECT_TRUE(Progress(session).starts_with(Gbk(u"网站暂时无法使用（503），")));

    away = false;
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return !session.Running(); }));
    EXPECT_EQ(Progress(session), Gbk(u"采集完成；进度：60/60"));
    EXPECT_EQ(session.List(ListId::CompanyList).RowCount(), 60);
}

// A site that goes away just as the last page to be told from a site away
// fails, the page known to work failing too, is waited out as any outage:
// a handful of requests, not one every period; the page is given up only
// once the site answers again.
TEST(SiteAwayTest, GoingAwayAtTheLastPageIsWaitedOut) {
    std::atomic<bool> away = false;
    ScriptedSite site(30, [&](const ScriptedSite::Asked& asked) {
        if (asked.listing == 29) {
            away = true;
            return 404;
        }
        return away ? 503 : 0;
    });
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session(clock, dialogs, testing::SetupFor(site.Host()));
    session.Search();
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return away.load(); }));
    const auto wentAway = clock.Now();
    const std::size_t before = site.Requests().size();
    ASSERT_TRUE(
        RunSessionUntil(session, clock, [&] { return clock.Now() - wentAway >= minutes(1); }));
    EXPECT_LE(site.Requests().size() - before, 10u) << "one probe a pause";
    EXPECT_TRUE(Progress(session).starts_with(Gbk(u"网站暂时无法使用（503），")))
        << Utf8FromGbk(Progress(session));

    away = false;
    site.Misbehave([](const ScriptedSite::Asked& asked) { return asked.listing == 29 ? 404 : 0; });
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return !session.Running(); }));
    EXPECT_EQ(Progress(session), Gbk(u"采集结束；1家未能下载；进度：30/30"));
    EXPECT_EQ(session.List(ListId::CompanyList).RowCount(), 29);
}

// The pace counts only the time the site answered: after minutes of outage
// it is at once the site's pace again, not the rows of the last minute
// spread over the outage, and the time left follows it.
TEST(SiteAwayTest, PaceAfterAnOutageIsTheSitesPace) {
    // Once the thousandth company is asked for, twelve requests in a row,
    // minutes of probes, are answered 503.
    std::atomic<int> outageAnswers = -1;
    ScriptedSite site(3000, [&](const ScriptedSite::Asked& asked) {
        if (asked.listing == 1000 && outageAnswers < 0) outageAnswers = 0;
        const bool away = outageAnswers >= 0 && outageAnswers < 12;
        if (away) ++outageAnswers;
        return away ? 503 : 0;
    });
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session(clock, dialogs, testing::SetupFor(site.Host()));
    session.Search();
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return outageAnswers >= 0; }));
    const auto away = clock.Now();
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] {
        return outageAnswers == 12 && !Progress(session).starts_with(Gbk(u"网站暂时无法使用"));
    }));
    ASSERT_GE(clock.Now() - away, minutes(2)) << "an outage of minutes";
    const auto back = clock.Now();
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return clock.Now() - back >= seconds(3); }));
    const Text progress = Progress(session);
    const auto at = progress.find(Gbk(u"每分钟"));
    ASSERT_NE(at, Text::npos) << Utf8FromGbk(progress);
    const int perMinute = std::stoi(progress.substr(at + Gbk(u"每分钟").size()));
    EXPECT_GE(perMinute, 6000) << "a company page every 5 ms while the site answers; "
                               << Utf8FromGbk(progress);
}

// Result pages that fail in a row in the middle of the results end them for
// now; taken again once they mend, the results go on after them.
TEST(PastTheLastPageTest, ResultsGoOnWhenPagesGivenUpInTheMiddleMend) {
    std::atomic<bool> broken = true;
    ScriptedSite site(100, [&](const ScriptedSite::Asked& asked) {
        return broken && asked.page >= 2 && asked.page <= 4 ? 500 : 0;
    });
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session(clock, dialogs, testing::SetupFor(site.Host()));
    ASSERT_TRUE(testing::HarvestToTheEnd(session, clock));
    EXPECT_EQ(Progress(session), Gbk(u"采集结束；3页未能下载；进度：20/20"));
    EXPECT_EQ(site.TimesAsked("p=5"), 0);

    broken = false;
    session.RetakeFailed();
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return !session.Running(); }));
    EXPECT_EQ(Progress(session), Gbk(u"采集完成；进度：100/100"));
    EXPECT_EQ(session.List(ListId::CompanyList).RowCount(), 100);
    EXPECT_EQ(site.TimesAsked("p=6"), 1) << "the empty page after the last";
}

// Result pages that fail past the last page that listed anything end the
// results after three, as an empty page would; they stay failed, to be
// taken again.
TEST(PastTheLastPageTest, ThreeFailingPagesEndTheResults) {
    ScriptedSite site(45,
                      [](const ScriptedSite::Asked& asked) { return asked.page > 3 ? 404 : 0; });
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session(clock, dialogs, testing::SetupFor(site.Host()));
    ASSERT_TRUE(testing::HarvestToTheEnd(session, clock));
    EXPECT_EQ(site.TimesAsked("p=6"), 1);
    EXPECT_EQ(site.TimesAsked("p=7"), 0) << "nothing past the third failing page";
    EXPECT_EQ(Progress(session), Gbk(u"采集结束；3页未能下载；进度：45/45"));
    EXPECT_EQ(session.List(ListId::CompanyList).RowCount(), 45);
}

// The walks keep their periods on the session's clock, however fast the
// site answers: no two company pages asked for less than 5 ms apart, no two
// result pages less than a millisecond apart.
TEST(WalkPeriodTest, AFastSiteIsAskedNoMoreOftenThanThePeriods) {
    ScriptedSite site(2000);
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session(clock, dialogs, testing::SetupFor(site.Host()));
    RequestTimes requests(site, clock);
    // Lets every step that starts at this moment run and apply.
    auto settle = [&] {
        QElapsedTimer wall;
        wall.start();
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        } while (session.StepsUnderWay() && wall.elapsed() < 30000);
        requests.Look();
    };
    session.Search();
    for (int millisecond = 0; millisecond < 300; ++millisecond) {
        settle();
        clock.Advance(milliseconds(1));
    }
    settle();

    const std::vector<std::string> asked = site.Requests();
    const auto& times = requests.Times();
    ASSERT_EQ(times.size(), asked.size());
    std::optional<SessionClock::TimePoint> lastCompany;
    std::optional<SessionClock::TimePoint> lastResultPage;
    int companies = 0;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        const bool company = asked[i].starts_with("/company/");
        auto& last = company ? lastCompany : lastResultPage;
        if (last) {
            EXPECT_GE(times[i] - *last, milliseconds(company ? 5 : 1)) << asked[i];
        }
        last = times[i];
        companies += company;
    }
    EXPECT_GE(companies, 50) << "and it does ask, one a period";
    EXPECT_EQ(site.TimesAsked("p=101"), 1) << "the 100 result pages and the empty one";
}

// A page that waits for a later try outlives the program: the journal keeps
// it, and the next run asks for it again and completes the harvest.
TEST(WaitingPageJournalTest, PageWaitingAtTheEndOfARunIsAskedForInTheNext) {
    std::atomic<bool> broken = true;
    ScriptedSite site(30, [&](const ScriptedSite::Asked& asked) {
        return broken && asked.listing == 5 ? 500 : 0;
    });
    testing::TempFolder folder;
    const auto journal = folder.Path() / "journal.sqlite";
    {
        testing::ScriptedDialogs dialogs;
        testing::ProgramRun run(dialogs, site.Host(), journal);
        run.session.Search();
        ASSERT_TRUE(RunSessionUntil(run.session, run.clock, [&] {
            return run.session.List(ListId::CompanyList).RowCount() >= 10;
        }));
        run.session.Stop();
        ASSERT_TRUE(testing::RunUntil(
            [&] { return !run.session.StepsUnderWay() && run.session.JournalWritten(); }, 30000));
        ASSERT_EQ(site.TimesAsked(site.PathOf(5)), 1) << "it waits for its second try";
    }
    broken = false;
    testing::ScriptedDialogs dialogs;
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    testing::ProgramRun run(dialogs, site.Host(), journal);
    ASSERT_TRUE(testing::HarvestToTheEnd(run.session, run.clock));
    EXPECT_EQ(Progress(run.session), Gbk(u"采集完成；进度：30/30"));
    EXPECT_EQ(run.session.List(ListId::CompanyList).RowCount(), 30);
    EXPECT_EQ(site.TimesAsked(site.PathOf(5)), 2);
}

}  // namespace
}  // namespace lodexa
