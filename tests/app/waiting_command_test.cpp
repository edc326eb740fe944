// Commands chosen while a harvest step downloads from a slow directory: they
// show that they wait, run once when the step has applied, and never after
// the window has closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QPushButton>

#include <memory>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/status_bar.h"
#include "net/page_fetcher.h"
#include "platform/gbk.h"
#include "platform/http_client.h"
#include "tests/export/company_list.h"
#include "tests/support/demo_directory.h"
#include "tests/support/event_loop.h"
#include "tests/support/free_port.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_controls.h"

namespace lodexa {
namespace {

using testing::RunUntil;

const std::u16string_view kTextExport = u"导出名录到TXT文档";

class WaitingCommandTest : public ::testing::Test {
protected:
    // Every page takes two seconds to come.
    WaitingCommandTest() : demo(demo::SiteOptions{.latency = std::chrono::milliseconds(2000)}) {
        AllowDownloads();
        StartupEnvironment environment;
        environment.guardPort = testing::FreePort();
        environment.directoryHost = demo.Host();
        window = std::make_unique<MainWindow>(dialogs, environment);
        window->OnCreated();
        testing::AppendItem(window->CompanyList(), {Gbk(u"杭州公司")});
    }
    ~WaitingCommandTest() override { AllowDownloads(); }

    // Presses "搜  索" and lets the first result page's download begin.
    void StartSlowStep() {
        window->findChild<QPushButton*>(Q(u"按钮2"))->click();
        RunUntil([] { return false; }, 300);
    }
    void Choose(std::u16string_view item) { testing::Choose(*window, item); }
    bool StepApplied() { return window->WorkList().RowCount() == 20; }
    QString Note() { return window->findChild<StatusBar*>(Q(u"状态条1"))->Note(); }

    testing::DemoDirectory demo;
    testing::TempFolder folder;
    testing::ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> window;
};

TEST_F(WaitingCommandTest, CommandChosenTwiceDuringAStepShowsItWaitsAndRunsOnce) {
    StartSlowStep();
    dialogs.SetNextFileName(folder.File("list.txt"));
    Choose(kTextExport);
    Choose(kTextExport);
    EXPECT_TRUE(dialogs.saveRequests.empty()) << "nothing runs in the middle of a step";
    EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
    EXPECT_EQ(Note(), Q(u"正在等待当前下载完成，完成后执行所选命令…"));

    ASSERT_TRUE(RunUntil([&] { return !dialogs.saveRequests.empty(); }, 10000));
    EXPECT_TRUE(StepApplied()) << "the command ran after the step";
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(Note(), Q(u"已导出 1 条公司到 ") + QString::fromStdString(folder.File("list.txt")));
}

TEST_F(WaitingCommandTest, ClosingWhileACommandWaitsRunsNothing) {
    StartSlowStep();
    Choose(kTextExport);
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(window->close());
    // The abandoned download ends at once; its walker still hears of it.
    RunUntil([] { return false; }, 500);
    EXPECT_TRUE(dialogs.saveRequests.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"还有 1 家公司尚未导出。\r\n是否关闭窗口？"));
}

// The step applies while the close question is open: the export waits for the
// answer rather than opening its dialog over the question.
TEST_F(WaitingCommandTest, CommandWaitsForTheCloseQuestionsAnswer) {
    StartSlowStep();
    Choose(kTextExport);
    std::size_t dialogsDuringQuestion = 0;
    dialogs.WhileNextMessageWaits([&] {
        ASSERT_TRUE(RunUntil([&] { return StepApplied(); }, 10000));
        RunUntil([] { return false; }, 100);
        dialogsDuringQuestion = dialogs.saveRequests.size();
    });
    dialogs.SetNextAnswer(MessageAnswer::No);
    dialogs.SetNextFileName(folder.File("list.txt"));
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogsDuringQuestion, 0u);
    EXPECT_EQ(dialogs.saveRequests.size(), 1u) << "the export ran once the answer was No";
}

}  // namespace
}  // namespace lodexa
