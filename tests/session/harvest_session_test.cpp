// A whole harvest in a session, without a window: the search walk and the
// company walk against the demo directory, the harvest that completes by
// itself, a site that fails for a while and loses nothing, a site that cannot
// be reached, and what stopping, clearing and closing do to a step under way.

#include "session/harvest_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>

#include "demo/rough_edges.h"
#include "net/page_fetcher.h"
#include "platform/gbk.h"
#include "platform/http_client.h"
#include "tests/support/case_name.h"
#include "tests/support/demo_directory.h"
#include "tests/support/free_port.h"
#include "tests/support/page_gate.h"
#include "tests/support/raw_http_listener.h"
#include "tests/support/session_fixture.h"
#include "tests/support/whole_harvest.h"

namespace lodexa {
namespace {

using testing::HarvestToTheEnd;
using testing::RunSessionUntil;
using testing::StatusOf;

class HarvestSessionTest : public ::testing::Test {
protected:
    explicit HarvestSessionTest(demo::SiteOptions options = {})
        : demo(options), session(clock, dialogs, testing::SetupFor(demo.Host())) {}

    ReportList& Work() { return session.List(ListId::WorkList); }
    ReportList& Companies() { return session.List(ListId::CompanyList); }

    testing::DemoDirectory demo;
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session;
};

class SmallDirectoryTest : public HarvestSessionTest {
protected:
    SmallDirectoryTest() : HarvestSessionTest({.companyCount = 600}) {}
};

TEST_F(SmallDirectoryTest, HarvestCompletesByItselfAndLeavesTheSiteInPeace) {
    std::vector<bool> running;
    QObject::connect(&session, &HarvestSession::RunningChanged, &session,
                     [&](bool now) { running.push_back(now); });
    ASSERT_TRUE(HarvestToTheEnd(session, clock));
    EXPECT_EQ(running, (std::vector<bool>{true, false}));
    testing::ExpectWholeHarvest(session, demo, demo.Site().Data().Search("医疗器械"));
    EXPECT_EQ(StatusOf(session, StatusPart::WorkCount),
              Gbk(u"搜索结果：") + DecimalText(Work().RowCount()) + Gbk(u"条"));
    EXPECT_EQ(StatusOf(session, StatusPart::CompanyCount),
              Gbk(u"名录搜索结果：") + DecimalText(Companies().RowCount()) + Gbk(u"条"));

    const std::size_t requests = demo.Site().Requests().size();
    testing::LetRun(session, clock);
    EXPECT_EQ(demo.Site().Requests().size(), requests);
}

// The whole directory, every company a browser would show read: the
// telephones written over two lines are one value, a space between the
// numbers, and nothing is left unrecognised.
TEST_F(SmallDirectoryTest, WholeDirectoryLeavesNothingUnrecognised) {
    session.SetKeyword(u"");
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(HarvestToTheEnd(session, clock));
    const std::vector<int> ids = demo.Site().Data().Search("");
    testing::ExpectWholeHarvest(session, demo, ids);
    int twoLines = 0;
    for (const int id : ids) {
        if (!demo::HasLineFeed(id) || demo::IsListedTwice(id)) continue;
        const demo::Company& company = *demo.Site().Data().Find(id);
        const int row = Companies().FindRow(GbkFromUtf8(company.name));
        ASSERT_NE(row, -1) << company.name;
        std::string telephone = company.telephone;
        std::replace(telephone.begin(), telephone.end(), '\n', ' ');
        EXPECT_EQ(Companies().GetCellText(row, 2), GbkFromUtf8(telephone));
        ++twoLines;
    }
    EXPECT_GT(twoLines, 5);
}

TEST_F(SmallDirectoryTest, EditedKeywordStartsAtPageOne) {
    session.Search();
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return session.PageCounter() >= 2; }));
    session.SetKeyword(u"机械");
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return !session.Running(); }));

    const std::string machinery = "terms=%E6%9C%BA%E6%A2%B0&p=";
    std::vector<int> pages;
    for (const std::string& request : demo.Site().Requests()) {
        const auto at = request.find(machinery);
        if (at != std::string::npos)
            pages.push_back(std::stoi(request.substr(at + machinery.size())));
    }
    ASSERT_FALSE(pages.empty());
    for (std::size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pages[i], static_cast<int>(i) + 1);
}

class TinyDirectoryTest : public HarvestSessionTest {
protected:
    TinyDirectoryTest() : HarvestSessionTest({.companyCount = 3}) {}
};

// The last listing's title is shorter than its name, and the cursor waits on
// it: the company is listed once, its page asked for once.
TEST_F(TinyDirectoryTest, CompanyWaitingOnTheLastRowIsListedOnce) {
    session.SetKeyword(u"");
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(HarvestToTheEnd(session, clock));
    ASSERT_TRUE(demo::HasShortTitle(3));
    testing::ExpectWholeHarvest(session, demo, demo.Site().Data().Search(""));
    EXPECT_EQ(Companies().RowCount(), 3);
}

struct MisbehaviourCase {
    const char* name;
    demo::SiteOptions options;
    // What the status bar showed while a walk waited; empty when none need wait.
    std::u16string_view waited;
    // The result pages the site offers, when its results never run out.
    std::size_t resultPages = 0;
};

class MisbehavingSiteTest : public HarvestSessionTest,
                            public ::testing::WithParamInterface<MisbehaviourCase> {
protected:
    MisbehavingSiteTest() : HarvestSessionTest(GetParam().options) {}
};

// A site that misbehaves for a while, however long, loses nothing: pages are
// tried again until they arrive, an outage is waited out without using up
// tries, and the harvest ends with every company and the right counts, as
// from a site that never failed.
TEST_P(MisbehavingSiteTest, EndsWithEveryCompany) {
    std::set<Text> shown;
    session.Status().SetListener([&](StatusPart part) {
        if (part == StatusPart::Progress) shown.insert(StatusOf(session, part));
    });
    ASSERT_TRUE(HarvestToTheEnd(session, clock));
    std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    if (GetParam().resultPages > 0) ids.resize(std::min(ids.size(), GetParam().resultPages * 20));
    // A page whose every try met a broken answer while the site answered
    // others was given up, as a broken page is: "重新下载失败项" takes it again.
    const auto companies = std::ssize(testing::CompaniesOfListings(demo, ids));
    for (int retake = 0;
         retake < 5 && (Work().RowCount() < std::ssize(ids) || Companies().RowCount() < companies);
         ++retake) {
        session.RetakeFailed();
        ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return !session.Running(); }));
    }
    testing::ExpectWholeHarvest(session, demo, ids, !GetParam().waited.empty());
    if (!GetParam().waited.empty()) {
        std::string seen;
        for (const Text& text : shown)
            seen += "\n  " + Utf8FromGbk(text);
        EXPECT_TRUE(std::any_of(
            shown.begin(), shown.end(),
            [](const Text& text) { return TextContains(text, Gbk(GetParam().waited)); }))
            << "the wait was shown; the status bar said:" << seen;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sites, MisbehavingSiteTest,
    ::testing::Values(
        MisbehaviourCase{"short_outage",
                         {.companyCount = 600, .outageAfterPages = 3, .outageAnswers = 4},
                         u"稍后重试（HTTP 503）"},
        MisbehaviourCase{
            "dropped_mid_body", {.companyCount = 600, .dropEvery = 7}, u"稍后重试（下载中断）"},
        MisbehaviourCase{"outage_longer_than_every_try",
                         {.companyCount = 600, .outageAfterPages = 5, .outageAnswers = 60},
                         u"网站暂时无法使用（503），"},
        MisbehaviourCase{
            "outage_and_dropped_answers",
            {.companyCount = 600, .outageAfterPages = 4, .outageAnswers = 20, .dropEvery = 7},
            u"网站暂时无法使用（503），"},
        MisbehaviourCase{"rate_limited_with_retry_after",
                         {.companyCount = 600,
                          .outageAfterPages = 2,
                          .outageAnswers = 30,
                          .outageStatus = 429,
                          .outageRetryAfter = std::chrono::seconds(120)},
                         u"网站暂时无法使用（429），"},
        MisbehaviourCase{
            "compressed_though_nobody_asked", {.companyCount = 600, .gzipUnasked = true}, u""},
        MisbehaviourCase{"binary_bytes_now_and_then",
                         {.companyCount = 600, .binaryEvery = 9},
                         u"稍后重试（内容无法识别）"},
        MisbehaviourCase{
            "result_pages_that_alternate", {.companyCount = 600, .cyclePages = 2}, u"", 2}),
    testing::CaseName());

// A site that cannot be reached uses up no page: the walk waits, one request
// at a time at growing pauses, shows why and tries again until the site
// answers or the user stops it.
TEST(UnreachableSiteTest, WaitsUntilTheSiteAnswers) {
    const std::uint16_t port = testing::FreePort();
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    std::atomic<int> asked = 0;
    SessionSetup setup = testing::SetupFor("127.0.0.1:" + std::to_string(port));
    setup.fetchPage = [&](const Text& url) {
        ++asked;
        return FetchPage(url);
    };
    HarvestSession session(clock, dialogs, setup);
    auto progress = [&] { return StatusOf(session, StatusPart::Progress); };

    session.Search();
    ASSERT_TRUE(RunSessionUntil(
        session, clock, [&] { return progress().starts_with(Gbk(u"网站无法连接，8秒后重试")); }));
    EXPECT_EQ(asked, 5) << "the first try and one after each pause of 1, 2 and 4 s, and at once";
    EXPECT_EQ(session.PageCounter(), 1) << "nothing stepped aside";
    EXPECT_EQ(session.List(ListId::WorkList).RowCount(), 0);

    session.Stop();
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(progress(), Gbk(u"已停止")) << "stopping ends the wait at once, and says so";

    demo::DemoSite site({.companyCount = 600, .keepAlive = std::chrono::seconds(0)});
    ASSERT_TRUE(site.Start("127.0.0.1", port));
    ASSERT_TRUE(HarvestToTheEnd(session, clock));
    ASSERT_FALSE(site.Requests().empty());
    EXPECT_TRUE(site.Requests().front().ends_with("&p=1"));
    EXPECT_EQ(session.List(ListId::WorkList).RowCount(),
              static_cast<int>(site.Data().Search("医疗器械").size()));
}

// Steps whose pages are held at a gate until the test lets them through.
class HeldStepTest : public ::testing::Test {
protected:
    HeldStepTest() : session(clock, dialogs, HeldSetup()) {}

    SessionSetup HeldSetup() {
        SessionSetup setup = testing::SetupFor(demo.Host());
        setup.fetchPage = gate.Guarding([](const Text& url) { return FetchPage(url); });
        return setup;
    }
    // Presses "搜  索" and waits until the first result page is held.
    void StartHeldStep() {
        session.Search();
        ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return gate.Waiting() == 1; }));
    }

    testing::DemoDirectory demo{{.companyCount = 600}};
    testing::PageGate gate;
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session;
};

// The step in flight still applies when its page comes, as a click on the
// stop button lets the step that runs end.
TEST_F(HeldStepTest, StopLetsTheStepUnderWayApply) {
    StartHeldStep();
    session.Stop();
    EXPECT_FALSE(session.Running());
    gate.Open();
    ASSERT_TRUE(RunSessionUntil(session, clock,
                                [&] { return session.List(ListId::WorkList).RowCount() == 20; }));
    EXPECT_EQ(session.PageCounter(), 1);
    EXPECT_EQ(StatusOf(session, StatusPart::Progress), Gbk(u"已停止；进度：0/20"));
    testing::LetRun(session, clock);
    EXPECT_EQ(demo.Site().Requests().size(), 1u) << "nothing after the stop";
}

// A keyword emptied while the harvest runs searches nothing unasked: the
// search walk waits, and the status bar says how to go on.
TEST_F(HeldStepTest, KeywordEmptiedWhileRunningSearchesNothingUnasked) {
    StartHeldStep();
    session.SetKeyword(u" ");
    EXPECT_EQ(session.Note(), Gbk(u"关键词为空：停止后按“搜  索”，确认后才采集名录中的全部公司"));
    gate.Open();
    testing::LetRun(session, clock, 50);
    const std::vector<std::string> requests = demo.Site().Requests();
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [](const std::string& r) { return r.starts_with("/search/"); }),
              1)
        << "the result page asked before, and no other";
    EXPECT_TRUE(dialogs.messages.empty()) << "nothing asked while it runs";
}

// A site that takes a request and sends nothing is named once it has been
// silent for ten seconds, with how long it has been, and no pace is shown.
TEST_F(HeldStepTest, SilentSiteIsNamedAfterTenSeconds) {
    StartHeldStep();
    clock.Advance(std::chrono::seconds(9));
    EXPECT_FALSE(StatusOf(session, StatusPart::Progress).starts_with(Gbk(u"网站无响应")));
    clock.Advance(std::chrono::seconds(6));
    EXPECT_EQ(StatusOf(session, StatusPart::Progress), Gbk(u"网站无响应，已等待15秒"));
    gate.Open();
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] {
        return session.List(ListId::WorkList).RowCount() > 0 &&
               !TextContains(StatusOf(session, StatusPart::Progress), Gbk(u"无响应"));
    }));
}

// The clear chosen right after a stop comes after the step still under way,
// as if that step had run on the window's thread.
TEST_F(HeldStepTest, ClearAfterStopWaitsForTheStepUnderWay) {
    std::vector<Text> counts;
    session.Status().SetListener([&](StatusPart part) {
        if (part == StatusPart::WorkCount) counts.push_back(StatusOf(session, part));
    });
    StartHeldStep();
    session.Stop();
    session.Clear();
    EXPECT_TRUE(session.CommandsWait());
    gate.Open();
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return !session.CommandsWait(); }));
    EXPECT_EQ(counts, (std::vector<Text>{Gbk(u"搜索结果：20条"), Text()}))
        << "the step applied, then the clear emptied its count";
    EXPECT_EQ(session.List(ListId::WorkList).RowCount(), 0);
    EXPECT_EQ(session.List(ListId::CompanyList).RowCount(), 0);
    EXPECT_EQ(session.PageCounter(), 0) << "the next search starts at page 1";
}

// A server that accepts and never answers, behind time-outs far longer than
// the test may run: closing ends the download at once instead of waiting.
TEST(ClosingSessionTest, ClosingDuringADownloadAbandonsIt) {
    const HttpTimeouts usual = DefaultHttpTimeouts();
    const std::chrono::minutes never(30);
    SetDefaultHttpTimeouts({never, never, never, never});
    testing::RawHttpListener silent([](testing::RawConnection& connection) {
        connection.ReadRequest();
        connection.WaitForClose();
    });
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    std::atomic<int> asked = 0;
    SessionSetup setup = testing::SetupFor(silent.Address());
    setup.fetchPage = [&](const Text& url) {
        ++asked;
        return FetchPage(url);
    };
    {
        HarvestSession session(clock, dialogs, setup);
        session.Search();
        ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return silent.Requests().size() == 1; }));
        session.Close();
        EXPECT_FALSE(session.Running());
    }
    SetDefaultHttpTimeouts(usual);
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace lodexa
