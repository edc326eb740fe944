// The harvest in the real window: the search button starts both walks against
// the demo directory, the stop button ends them, and the window keeps handling
// events while a download waits.

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/status_bar.h"
#include "net/page_fetcher.h"
#include "platform/gbk.h"
#include "platform/http_client.h"
#include "tests/support/demo_directory.h"
#include "tests/support/free_port.h"
#include "tests/support/scripted_dialogs.h"

namespace lodexa {
namespace {

QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Runs the event loop until `done` holds or `limitMs` passes.
template <typename Done>
bool RunUntil(Done done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

class HarvestWindowTest : public ::testing::Test {
protected:
    explicit HarvestWindowTest(std::chrono::milliseconds latency = {})
        : demo(demo::SiteOptions{.latency = latency}) {
        AllowDownloads();
        StartupEnvironment environment;
        environment.guardPort = testing::FreePort();
        environment.fetchPage = [](const Text& url) { return PageFetcher(url); };
        environment.directoryHost = demo.Host();
        window = std::make_unique<MainWindow>(dialogs, environment);
        window->OnCreated();
    }
    ~HarvestWindowTest() override { AllowDownloads(); }

    QPushButton* Button(const char16_t* name) { return window->findChild<QPushButton*>(Q(name)); }

    testing::DemoDirectory demo;
    testing::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

TEST_F(HarvestWindowTest, SearchFillsBothListsWithWhatTheDirectoryServes) {
    Button(u"按钮2")->click();
    ASSERT_TRUE(RunUntil([&] { return window->CompanyList().RowCount() >= 30; }, 30000));
    Button(u"按钮6")->click();
    // A step in flight finishes and applies; then nothing moves any more.
    RunUntil([] { return false; }, 300);
    const int works = window->WorkList().RowCount();
    const int companies = window->CompanyList().RowCount();
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(window->WorkList().RowCount(), works);
    EXPECT_EQ(window->CompanyList().RowCount(), companies);

    EXPECT_EQ(window->Status().StatusText(0), Gbk(u"搜索结果：") + DecimalText(works) + Gbk(u"条"));
    EXPECT_EQ(window->Status().StatusText(1),
              Gbk(u"名录搜索结果：") + DecimalText(companies) + Gbk(u"条"));

    // The work list holds the listings in the site's order, page after page.
    const std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    ASSERT_EQ(works, std::min<int>(20 * window->PageCounter(), static_cast<int>(ids.size())));
    for (int row = 0; row < works; ++row) {
        ASSERT_EQ(window->WorkList().GetCellText(row, 1), demo.CompanyUrl(ids.at(row)));
    }
    // The company list follows the work list, minus pages that did not match
    // and titles already listed.
    int walked = 0;
    for (int row = 0; row < companies; ++row) {
        const Text name = window->CompanyList().GetCellText(row, 0);
        while (walked < works) {
            const demo::Company& company = *demo.Site().Data().Find(ids.at(walked++));
            if (testing::GbkFromUtf8(company.name) == name) break;
        }
        ASSERT_LE(walked, works) << "row " << row << " is not in work-list order";
    }
}

TEST_F(HarvestWindowTest, EditedKeywordAppliesFromTheNextTick) {
    Button(u"按钮2")->click();
    ASSERT_TRUE(RunUntil([&] { return window->PageCounter() >= 2; }, 10000));
    window->findChild<QLineEdit*>(Q(u"编辑框1"))->setText(Q(u"机械"));
    const std::int32_t edited = window->PageCounter();
    ASSERT_TRUE(RunUntil([&] { return window->PageCounter() >= edited + 2; }, 10000));
    Button(u"按钮6")->click();
    RunUntil([] { return false; }, 300);

    const std::string machinery = "terms=%E6%9C%BA%E6%A2%B0&p=";
    for (const std::string& request : demo.Site().Requests()) {
        const auto at = request.find("&p=");
        if (at == std::string::npos || request.find("/search/") != 0) continue;
        const int page = std::stoi(request.substr(at + 3));
        const bool newKeyword = request.find(machinery) != std::string::npos;
        EXPECT_EQ(newKeyword, page > edited) << request;
    }
    EXPECT_EQ(window->findChild<StatusBar*>(Q(u"状态条1"))->PartText(0),
              ToQString(window->Status().StatusText(0)));
}

class SlowDirectoryTest : public HarvestWindowTest {
protected:
    SlowDirectoryTest() : HarvestWindowTest(std::chrono::milliseconds(2000)) {}
};

TEST_F(SlowDirectoryTest, WindowKeepsWorkingWhileADownloadWaits) {
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    Button(u"按钮2")->click();
    RunUntil([] { return false; }, 1000);
    EXPECT_GE(ticks, 10) << "a 50 ms timer ticks on while the first page is awaited";
    EXPECT_EQ(window->WorkList().RowCount(), 0);

    Button(u"按钮6")->click();
    EXPECT_TRUE(Button(u"按钮2")->isVisible()) << "the stop button is handled at once";

    // The step in flight still applies when its answer comes.
    ASSERT_TRUE(RunUntil([&] { return window->WorkList().RowCount() == 20; }, 5000));
    EXPECT_EQ(window->PageCounter(), 1);
}

// The clear chosen right after a stop comes after the step still under way,
// as if that step had run on the window's thread.
TEST_F(SlowDirectoryTest, ClearAfterStopWaitsForTheStepUnderWay) {
    Button(u"按钮2")->click();
    RunUntil([] { return false; }, 300);
    Button(u"按钮6")->click();
    window->OnListRightClicked(2);
    window->findChild<QMenu*>(Q(u"菜单"))->hide();
    for (QAction* action : window->findChild<QMenu*>(Q(u"菜单"))->actions()) {
        if (action->text() == Q(u"清空")) action->trigger();
    }
    ASSERT_TRUE(RunUntil(
        [&] {
            return window->PageCounter() == 1 &&
                   window->Status().StatusText(0) == Gbk(u"搜索结果：20条");
        },
        5000));
    RunUntil([] { return false; }, 100);
    EXPECT_EQ(window->WorkList().RowCount(), 0);
    EXPECT_EQ(window->CompanyList().RowCount(), 0);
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
