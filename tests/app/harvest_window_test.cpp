// The harvest in the real window: the search button starts both walks against
// the demo directory, the harvest completes by itself, a site that fails for a
// while loses nothing, and the window keeps handling events while a download
// waits.

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <map>
#include <memory>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/status_bar.h"
#include "demo/rough_edges.h"
#include "net/page_fetcher.h"
#include "platform/codepage.h"
#include "platform/gbk.h"
#include "platform/http_client.h"
#include "tests/support/case_name.h"
#include "tests/support/demo_directory.h"
#include "tests/support/event_loop.h"
#include "tests/support/free_port.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/whole_harvest.h"
#include "tests/support/window_controls.h"

namespace lodexa {
namespace {

using testing::RunUntil;

// Pauses short enough for a test: 20 ms doubling up to 200 ms.
RetryPlan QuickRetries() {
    return {.firstPause = std::chrono::milliseconds(20),
            .tries = 6,
            .longestPause = std::chrono::milliseconds(200)};
}

std::unique_ptr<MainWindow> OpenWindow(UserDialogs& dialogs, const Text& directoryHost) {
    AllowDownloads();
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    environment.directoryHost = directoryHost;
    environment.retryPlan = QuickRetries();
    auto window = std::make_unique<MainWindow>(dialogs, environment);
    window->OnCreated();
    return window;
}

class HarvestWindowTest : public ::testing::Test {
protected:
    explicit HarvestWindowTest(demo::SiteOptions options = {})
        : demo(options), window(OpenWindow(dialogs, demo.Host())) {}
    ~HarvestWindowTest() override { AllowDownloads(); }

    QPushButton* Button(const char16_t* name) { return window->findChild<QPushButton*>(Q(name)); }
    void SetKeyword(std::u16string_view keyword) {
        window->findChild<QLineEdit*>(Q(u"编辑框1"))->setText(Q(keyword));
    }
    // Presses "搜  索" and waits until the harvest has completed by itself.
    bool HarvestToTheEnd() {
        Button(u"按钮2")->click();
        return RunUntil([&] { return Button(u"按钮2")->isVisible(); }, 60000);
    }

    testing::DemoDirectory demo;
    testing::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

// What a whole harvest of `keyword` must give: every listing in the work list,
// the companies in work-list order, each page asked for (once unless it
// failed), nothing past the end, and the count of companies whose page is
// missing.
void ExpectWholeHarvest(MainWindow& window, testing::DemoDirectory& demo,
                        const std::string& keyword, bool failures = false) {
    const std::vector<int> ids = demo.Site().Data().Search(keyword);
    ASSERT_EQ(window.WorkList().RowCount(), static_cast<int>(ids.size()));
    int missing = 0;
    for (int row = 0; row < static_cast<int>(ids.size()); ++row) {
        ASSERT_EQ(window.WorkList().GetCellText(row, 1), demo.CompanyUrl(ids[row]));
        missing += demo::IsPageMissing(ids[row]);
    }
    const std::map<std::string, int> expected = testing::PagesOfAWholeHarvest(ids);
    std::map<std::string, int> asked = testing::AskedPages(demo);
    if (failures) {
        // Pages that failed were asked for again; no other page was.
        for (auto& [page, times] : asked) {
            const auto wanted = expected.find(page);
            if (wanted == expected.end()) continue;
            EXPECT_GE(times, wanted->second) << page;
            times = wanted->second;
        }
    }
    EXPECT_EQ(asked, expected) << "each page once, nothing past the end";
    testing::ExpectCompaniesInListingOrder(window.CompanyList(), demo, ids);
    const Text rows = DecimalText(window.WorkList().RowCount());
    EXPECT_EQ(
        window.Status().StatusText(2),
        Gbk(u"采集完成；进度：") + rows + "/" + rows +
            (missing == 0 ? Text() : Gbk(u"；失败：0页，") + DecimalText(missing) + Gbk(u"家")));
}

class SmallDirectoryTest : public HarvestWindowTest {
protected:
    SmallDirectoryTest() : HarvestWindowTest({.companyCount = 600}) {}
};

TEST_F(SmallDirectoryTest, HarvestCompletesByItselfAndLeavesTheSiteInPeace) {
    ASSERT_TRUE(HarvestToTheEnd());
    ExpectWholeHarvest(*window, demo, "医疗器械");
    EXPECT_FALSE(window->findChild<QTimer*>(Q(u"时钟2"))->isActive());
    EXPECT_FALSE(window->findChild<QTimer*>(Q(u"时钟1"))->isActive());
    EXPECT_EQ(window->Status().StatusText(0),
              Gbk(u"搜索结果：") + DecimalText(window->WorkList().RowCount()) + Gbk(u"条"));

    const std::size_t requests = demo.Site().Requests().size();
    RunUntil([] { return false; }, 300);
    EXPECT_EQ(demo.Site().Requests().size(), requests);
    EXPECT_EQ(window->findChild<StatusBar*>(Q(u"状态条1"))->PartText(2),
              ToQString(window->Status().StatusText(2)));
}

TEST_F(SmallDirectoryTest, EditedKeywordStartsAtPageOne) {
    Button(u"按钮2")->click();
    ASSERT_TRUE(RunUntil([&] { return window->PageCounter() >= 2; }, 10000));
    SetKeyword(u"机械");
    ASSERT_TRUE(RunUntil([&] { return Button(u"按钮2")->isVisible(); }, 60000));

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
    auto* bar = window->findChild<StatusBar*>(Q(u"状态条1"));
    EXPECT_TRUE(RunUntil(
        [&] { return bar->PartText(0) == ToQString(window->Status().StatusText(0)); }, 5000));
}

class TinyDirectoryTest : public HarvestWindowTest {
protected:
    TinyDirectoryTest() : HarvestWindowTest({.companyCount = 3}) {}
};

// The last listing's title is shorter than its name, and the cursor waits on
// it: the company is listed once, its page asked for once.
TEST_F(TinyDirectoryTest, CompanyWaitingOnTheLastRowIsListedOnce) {
    SetKeyword(u"");
    ASSERT_TRUE(HarvestToTheEnd());
    ASSERT_TRUE(demo::HasShortTitle(3));
    ExpectWholeHarvest(*window, demo, "");
    EXPECT_EQ(window->CompanyList().RowCount(), 3);
}

struct MisbehaviourCase {
    const char* name;
    demo::SiteOptions options;
};

class MisbehavingSiteTest : public HarvestWindowTest,
                            public ::testing::WithParamInterface<MisbehaviourCase> {
protected:
    MisbehavingSiteTest() : HarvestWindowTest(GetParam().options) {}
};

// Pages that fail for a while are tried again until they arrive: the harvest
// is the same as from a site that never failed.
TEST_P(MisbehavingSiteTest, LosesNothing) {
    std::set<QString> notes;
    Button(u"按钮2")->click();
    ASSERT_TRUE(RunUntil(
        [&] {
            notes.insert(ToQString(window->Status().StatusText(2)));
            return Button(u"按钮2")->isVisible();
        },
        60000));
    ExpectWholeHarvest(*window, demo, "医疗器械", true);
    EXPECT_TRUE(std::any_of(notes.begin(), notes.end(), [](const QString& note) {
        return note.contains(Q(u"次重试"));
    })) << "the wait was shown";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MisbehavingSiteTest,
    ::testing::Values(MisbehaviourCase{"outage",
                                       {.companyCount = 600,
                                        .outageAfterPages = 3,
                                        .outageLength = std::chrono::milliseconds(300)}},
                      MisbehaviourCase{"dropped_mid_body", {.companyCount = 600, .dropEvery = 7}}),
    testing::CaseName());

// A site that cannot be reached uses up no page: the walk waits, shows why
// and tries again until the site answers or the user stops it.
TEST(UnreachableSiteTest, WaitsUntilTheSiteAnswers) {
    const std::uint16_t port = testing::FreePort();
    testing::ScriptedDialogs dialogs;
    auto window = OpenWindow(dialogs, "127.0.0.1:" + std::to_string(port));
    auto* search = window->findChild<QPushButton*>(Q(u"按钮2"));
    auto note = [&] { return ToQString(window->Status().StatusText(2)); };

    search->click();
    ASSERT_TRUE(RunUntil([&] { return note().startsWith(Q(u"网站无法连接，")); }, 10000));
    ASSERT_TRUE(RunUntil([&] { return note().contains(Q(u"第4次重试")); }, 10000));
    EXPECT_EQ(window->PageCounter(), 1);
    EXPECT_EQ(window->WorkList().RowCount(), 0);

    window->findChild<QPushButton*>(Q(u"按钮6"))->click();
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(note(), QString()) << "stopping ends the wait at once";

    demo::DemoSite site({.companyCount = 600, .keepAlive = std::chrono::seconds(0)});
    ASSERT_TRUE(site.Start("127.0.0.1", port));
    search->click();
    ASSERT_TRUE(RunUntil([&] { return search->isVisible(); }, 60000));
    ASSERT_FALSE(site.Requests().empty());
    EXPECT_TRUE(site.Requests().front().ends_with("&p=1"));
    EXPECT_EQ(window->WorkList().RowCount(),
              static_cast<int>(site.Data().Search("医疗器械").size()));
    window.reset();
    AllowDownloads();
}

class SlowDirectoryTest : public HarvestWindowTest {
protected:
    SlowDirectoryTest() : HarvestWindowTest({.latency = std::chrono::milliseconds(2000)}) {}
};

TEST_F(SlowDirectoryTest, WindowKeepsWorkingWhileADownloadWaits) {
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ++ticks; });
    ticker.start(50);
    Button(u"按钮2")->click();
    RunUntil([] { return false; }, 1000);
    EXPECT_GE(ticks, 10) << "a 50 ms timer ticks on while the first page is awaited";
    EXPECT_EQ(window->WorkList().RowCount(), 0);

    Button(u"按钮6")->click();
    EXPECT_TRUE(Button(u"按钮2")->isVisible()) << "the stop button is handled at once";

    // The step in flight still applies when its answer comes.
    ASSERT_TRUE(RunUntil([&] { return window->WorkList().RowCount() == 20; }, 5000));
    EXPECT_EQ(window->PageCounter(), 1);
    EXPECT_EQ(window->Status().StatusText(2), Gbk(u"进度：0/20"));
}

// The clear chosen right after a stop comes after the step still under way,
// as if that step had run on the window's thread.
TEST_F(SlowDirectoryTest, ClearAfterStopWaitsForTheStepUnderWay) {
    Button(u"按钮2")->click();
    RunUntil([] { return false; }, 300);
    Button(u"按钮6")->click();
    testing::RightClick(*window, u"超级列表框2");
    testing::Choose(*window, u"清空");
    ASSERT_TRUE(
        RunUntil([&] { return window->Status().StatusText(0) == Gbk(u"搜索结果：20条"); }, 5000));
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(window->WorkList().RowCount(), 0);
    EXPECT_EQ(window->CompanyList().RowCount(), 0);
    EXPECT_EQ(window->PageCounter(), 0) << "the next search starts at page 1";
}

TEST_F(SlowDirectoryTest, ClosingDuringADownloadEndsAtOnce) {
    Button(u"按钮2")->click();
    RunUntil([] { return false; }, 300);
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(window->close());
    window.reset();
    EXPECT_LT(clock.elapsed(), 1000) << "the waiting downloads are abandoned, not awaited";
}

}  // namespace
}  // namespace lodexa
