// The harvest journal with the real window and real files: a harvest killed
// in a process of its own comes back where it stopped; the restore question;
// what the journal keeps after "清空", the exports and closing; a journal that
// is damaged or cannot be written never stops the harvest.

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <vector>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/status_bar.h"
#include "export/spreadsheet_export.h"
#include "net/page_fetcher.h"
#include "platform/codepage.h"
#include "platform/gbk.h"
#include "platform/http_client.h"
#include "tests/support/case_name.h"
#include "tests/support/demo_directory.h"
#include "tests/support/event_loop.h"
#include "tests/support/free_port.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/system_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_harvest.h"
#include "tests/support/window_controls.h"

namespace lodexa {
namespace {

using testing::RunUntil;

// The whole harvest of "医疗器械" over however many runs of the program: every
// listing in the work list, in the directory's order, each page asked for once
// and nothing past the end, the companies in listing order.
void ExpectHarvestedOnce(MainWindow& window, testing::DemoDirectory& demo) {
    const std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    ASSERT_EQ(window.WorkList().RowCount(), static_cast<int>(ids.size()));
    for (int row = 0; row < static_cast<int>(ids.size()); ++row)
        ASSERT_EQ(window.WorkList().GetCellText(row, 1), demo.CompanyUrl(ids[row]));
    EXPECT_EQ(testing::AskedPages(demo), testing::PagesOfAWholeHarvest(ids))
        << "each page once, nothing past the end";
    testing::ExpectCompaniesInListingOrder(window.CompanyList(), demo, ids);
}

std::vector<std::vector<Text>> Rows(const ReportList& list) {
    std::vector<std::vector<Text>> rows;
    for (int row = 0; row < list.RowCount(); ++row) {
        auto& cells = rows.emplace_back();
        for (int column = 0; column < list.ColumnCount(); ++column)
            cells.push_back(list.GetCellText(row, column));
    }
    return rows;
}

// What the window shows of a harvest, and where its walks stand.
struct Harvest {
    std::vector<std::vector<Text>> works;
    std::vector<std::vector<Text>> companies;
    Text workCount;
    Text companyCount;
    Text keyword;
    std::int32_t page = 0;
    int cursor = -1;
    bool operator==(const Harvest&) const = default;
};

Harvest HarvestOf(MainWindow& window) {
    return {
        Rows(window.WorkList()),        Rows(window.CompanyList()), window.Status().StatusText(0),
        window.Status().StatusText(1),  window.Keyword(),           window.PageCounter(),
        window.WorkList().SelectedRow()};
}

Text RestoreQuestion(int companies, int unexported) {
    return Gbk(u"上次采集尚未完成：\r\n关键词“医疗器械”，已采集 ") + DecimalText(companies) +
           Gbk(u" 家公司，其中 ") + DecimalText(unexported) + Gbk(u" 家尚未导出。\r\n是否恢复？");
}

class JournalWindowTest : public ::testing::Test {
public:
    explicit JournalWindowTest(demo::SiteOptions options = {.companyCount = 600}) : demo(options) {
        AllowDownloads();
    }
    ~JournalWindowTest() override { AllowDownloads(); }

    std::filesystem::path Journal() const { return folder.Path() / "journal.sqlite"; }

    // A start of the program, its questions answered by `dialogs`.
    std::unique_ptr<MainWindow> Start(testing::ScriptedDialogs& dialogs) {
        StartupEnvironment environment;
        environment.guardPort = guardPort;
        environment.directoryHost = demo.Host();
        environment.retryPlan = {.firstPause = std::chrono::milliseconds(20),
                                 .tries = 6,
                                 .longestPause = std::chrono::milliseconds(200)};
        environment.journalPath = Journal();
        auto window = std::make_unique<MainWindow>(dialogs, environment);
        window->OnCreated();
        return window;
    }

    static QPushButton* Button(MainWindow& window, const char16_t* name) {
        return window.findChild<QPushButton*>(Q(name));
    }
    // Presses "搜  索" and waits until the harvest has completed by itself.
    static bool HarvestToTheEnd(MainWindow& window) {
        Button(window, u"按钮2")->click();
        return RunUntil([&] { return Button(window, u"按钮2")->isVisible(); }, 60000);
    }
    // Harvests `companies` companies at least, then presses "停止搜索" and lets
    // the steps under way apply.
    static void HarvestSome(MainWindow& window, int companies) {
        Button(window, u"按钮2")->click();
        ASSERT_TRUE(RunUntil([&] { return window.CompanyList().RowCount() >= companies; }, 30000));
        Button(window, u"按钮6")->click();
        RunUntil([] { return false; }, 300);
    }
    static void Clear(MainWindow& window) {
        testing::RightClick(window, u"超级列表框2");
        testing::Choose(window, u"清空");
    }
    // Answers the close question with Yes and returns the question.
    static Text CloseAndAnswerYes(MainWindow& window, testing::ScriptedDialogs& dialogs) {
        dialogs.SetNextAnswer(MessageAnswer::Yes);
        EXPECT_TRUE(window.close());
        return dialogs.messages.empty() ? Text() : dialogs.messages.back().text;
    }

    std::uint16_t guardPort = testing::FreePort();
    testing::DemoDirectory demo;
    testing::TempFolder folder;
};

// The program ends without its close question (the desktop logged out): the
// next start offers the harvest back, and it goes on where it stopped, with
// each page asked for once over both runs.
TEST_F(JournalWindowTest, YesRestoresTheHarvestAndItGoesOnWhereItStopped) {
    testing::ScriptedDialogs first;
    auto window = Start(first);
    HarvestSome(*window, 30);
    const Harvest stopped = HarvestOf(*window);
    const int companies = static_cast<int>(stopped.companies.size());
    window.reset();

    testing::ScriptedDialogs second;
    second.SetNextAnswer(MessageAnswer::Yes);
    window = Start(second);
    ASSERT_EQ(second.messages.size(), 1u);
    EXPECT_EQ(second.messages[0].text, RestoreQuestion(companies, companies));
    EXPECT_EQ(second.messages[0].title, Gbk(u"询问"));
    EXPECT_EQ(second.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(second.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(HarvestOf(*window), stopped);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->findChild<QTableView*>(Q(u"超级列表框2"))->model()->rowCount(), companies)
        << "the window is shown with its lists filled";

    ASSERT_TRUE(HarvestToTheEnd(*window));
    ExpectHarvestedOnce(*window, demo);
}

TEST_F(JournalWindowTest, NoDiscardsTheHarvestForGood) {
    testing::ScriptedDialogs first;
    auto window = Start(first);
    window->findChild<QLineEdit*>(Q(u"编辑框1"))->setText(Q(u"机械"));
    HarvestSome(*window, 5);
    window.reset();

    testing::ScriptedDialogs second;
    second.SetNextAnswer(MessageAnswer::No);
    window = Start(second);
    ASSERT_EQ(second.messages.size(), 1u);
    EXPECT_TRUE(second.messages[0].text.starts_with(Gbk(u"上次采集尚未完成：\r\n关键词“机械”")));
    Harvest empty;
    empty.keyword = Gbk(u"医疗器械");
    EXPECT_EQ(HarvestOf(*window), empty);
    window.reset();

    testing::ScriptedDialogs third;
    window = Start(third);
    EXPECT_TRUE(third.messages.empty());
}

// What the journal keeps follows what the user did with the harvest.
class KeepOrRemoveTest;

struct KeepCase {
    const char* name;
    // Harvests and exports; returns the companies that were not exported.
    std::function<int(KeepOrRemoveTest& test, MainWindow& window)> act;
    // The window is closed, or the program ends without the question.
    bool closed = true;
};

class KeepOrRemoveTest : public JournalWindowTest, public ::testing::WithParamInterface<KeepCase> {
public:
    testing::ScriptedDialogs dialogs;
};

int HarvestedWhole(KeepOrRemoveTest&, MainWindow& window) {
    EXPECT_TRUE(JournalWindowTest::HarvestToTheEnd(window));
    return window.CompanyList().RowCount();
}

void ExportText(KeepOrRemoveTest& test, MainWindow& window) {
    test.dialogs.SetNextFileName(test.folder.File("list.txt"));
    testing::Choose(window, u"导出名录到TXT文档");
}

TEST_P(KeepOrRemoveTest, JournalFollowsTheUser) {
    auto window = Start(dialogs);
    const int unexported = GetParam().act(*this, *window);
    const int companies = window->CompanyList().RowCount();
    if (GetParam().closed) {
        EXPECT_EQ(CloseAndAnswerYes(*window, dialogs),
                  unexported == 0 ? Gbk(u"是否关闭窗口？")
                                  : Gbk(u"还有 ") + DecimalText(unexported) +
                                        Gbk(u" 家公司尚未导出。\r\n是否关闭窗口？"));
        EXPECT_EQ(std::filesystem::exists(Journal()), unexported > 0);
    }
    window.reset();

    testing::ScriptedDialogs next;
    next.SetNextAnswer(MessageAnswer::Yes);
    window = Start(next);
    if (unexported == 0) {
        EXPECT_TRUE(next.messages.empty()) << "nothing offered";
        EXPECT_EQ(window->CompanyList().RowCount(), 0);
    } else {
        ASSERT_EQ(next.messages.size(), 1u);
        EXPECT_EQ(next.messages[0].text, RestoreQuestion(companies, unexported));
        EXPECT_EQ(window->CompanyList().RowCount(), companies);
        EXPECT_EQ(
            CloseAndAnswerYes(*window, next),
            Gbk(u"还有 ") + DecimalText(unexported) + Gbk(u" 家公司尚未导出。\r\n是否关闭窗口？"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepOrRemoveTest,
    ::testing::Values(KeepCase{"closed_with_nothing_exported", &HarvestedWhole},
                      KeepCase{"closed_after_a_text_export",
                               [](KeepOrRemoveTest& test, MainWindow& window) {
                                   HarvestedWhole(test, window);
                                   ExportText(test, window);
                                   return 0;
                               }},
                      KeepCase{"closed_after_a_workbook_export",
                               [](KeepOrRemoveTest& test, MainWindow& window) {
                                   HarvestedWhole(test, window);
                                   test.dialogs.SetNextFileName(test.folder.File("list.xlsx"));
                                   testing::Choose(window, u"导出名录到Excel表(xlsx)");
                                   return 0;
                               }},
                      KeepCase{"closed_with_companies_found_after_the_export",
                               [](KeepOrRemoveTest& test, MainWindow& window) {
                                   JournalWindowTest::HarvestSome(window, 20);
                                   ExportText(test, window);
                                   const int exported = window.CompanyList().RowCount();
                                   return HarvestedWhole(test, window) - exported;
                               }},
                      KeepCase{"closed_after_an_xls_export_that_left_companies_out",
                               [](KeepOrRemoveTest& test, MainWindow& window) {
                                   JournalWindowTest::HarvestSome(window, 5);
                                   std::vector<std::vector<Text>> more(kMaxSpreadsheetItems);
                                   for (std::size_t i = 0; i < more.size(); ++i)
                                       more[i] = {"C" + std::to_string(i), "", "", "", "", "", ""};
                                   window.CompanyList().AppendRows(std::move(more));
                                   test.dialogs.SetNextFileName(test.folder.File("list.xls"));
                                   testing::Choose(window, u"导出名录到Excel表");
                                   return window.CompanyList().RowCount() - kMaxSpreadsheetItems;
                               }},
                      KeepCase{"cleared_and_left",
                               [](KeepOrRemoveTest& test, MainWindow& window) {
                                   HarvestedWhole(test, window);
                                   JournalWindowTest::Clear(window);
                                   return 0;
                               },
                               false}),
    testing::CaseName());

TEST_F(JournalWindowTest, DamagedJournalIsMovedAsideAndTheProgramStartsEmpty) {
    const std::string damage(10000, '\x5a');
    testing::WriteFile(Journal().string(), damage);
    testing::ScriptedDialogs dialogs;
    auto window = Start(dialogs);

    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        if (entry.path().filename().string().starts_with("journal.sqlite.damaged-"))
            aside.push_back(entry.path());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(testing::ReadFile(aside[0].string()), damage);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"上次的采集记录无法读取（文件已损坏），已移到：\r\n") +
                                            aside[0].string() + Gbk(u"\r\n本次从空白开始。"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->WorkList().RowCount(), 0);

    // A new journal keeps this run's harvest.
    HarvestSome(*window, 5);
    const int companies = window->CompanyList().RowCount();
    window.reset();
    testing::ScriptedDialogs next;
    next.SetNextAnswer(MessageAnswer::Yes);
    window = Start(next);
    EXPECT_EQ(window->CompanyList().RowCount(), companies);
}

class SlowDirectoryTest : public JournalWindowTest {
public:
    SlowDirectoryTest()
        : JournalWindowTest({.companyCount = 3000, .latency = std::chrono::milliseconds(10)}) {}
};

// A full disk stops the journal, not the harvest: the user is told once, the
// harvest completes in the window, and the journal keeps the harvest as it
// was after the last step it could write, the last second's at least.
TEST_F(SlowDirectoryTest, FullDiskIsToldOnceAndTheHarvestGoesOn) {
    testing::ScriptedDialogs dialogs;
    auto window = Start(dialogs);
    auto* bar = window->findChild<StatusBar*>(Q(u"状态条1"));
    Button(*window, u"按钮2")->click();
    ASSERT_TRUE(RunUntil([&] { return window->CompanyList().RowCount() >= 20; }, 30000));
    const int written = window->CompanyList().RowCount();
    RunUntil([] { return false; }, 1000);

    // From now on no file of this process may grow past a little more than the
    // journal holds: its next few steps find the disk full.
    if (!testing::LimitFileSize(std::filesystem::file_size(Journal()) + 16 * 1024)) {
        GTEST_SKIP() << "this system limits no process's file size";
    }
    int told = 0;
    QString previous;
    const bool completed = RunUntil(
        [&] {
            if (bar->Note() != previous && bar->Note().startsWith(Q(u"采集记录无法写入"))) ++told;
            previous = bar->Note();
            return Button(*window, u"按钮2")->isVisible();
        },
        60000);
    testing::LiftFileSizeLimit();
    ASSERT_TRUE(completed);
    EXPECT_EQ(told, 1);
    ExpectHarvestedOnce(*window, demo);
    const Harvest whole = HarvestOf(*window);
    window.reset();

    testing::ScriptedDialogs next;
    next.SetNextAnswer(MessageAnswer::Yes);
    window = Start(next);
    const Harvest kept = HarvestOf(*window);
    EXPECT_GE(kept.companies.size(), static_cast<std::size_t>(written));
    ASSERT_LT(kept.companies.size(), whole.companies.size());
    EXPECT_TRUE(std::equal(kept.works.begin(), kept.works.end(), whole.works.begin()));
    EXPECT_TRUE(std::equal(kept.companies.begin(), kept.companies.end(), whole.companies.begin()));
    EXPECT_LT(kept.cursor, static_cast<int>(kept.works.size()));
}

TEST_F(JournalWindowTest, RefusedSecondCopyLeavesTheJournalAlone) {
    testing::ScriptedDialogs firstDialogs;
    auto first = Start(firstDialogs);
    HarvestSome(*first, 5);

    testing::ScriptedDialogs secondDialogs;
    auto second = Start(secondDialogs);
    EXPECT_TRUE(second->IsClosed());
    ASSERT_EQ(secondDialogs.messages.size(), 1u);
    EXPECT_EQ(secondDialogs.messages[0].text, Gbk(u"本程序已运行,请勿重复运行!"));
    second.reset();

    ASSERT_TRUE(HarvestToTheEnd(*first));
    const Harvest whole = HarvestOf(*first);
    first.reset();
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename(), "journal.sqlite");
    testing::ScriptedDialogs next;
    next.SetNextAnswer(MessageAnswer::Yes);
    auto third = Start(next);
    EXPECT_EQ(HarvestOf(*third), whole);
}

// One line of the child's report: when, and how many rows each list had.
struct Report {
    std::int64_t ns = 0;
    int works = 0;
    int companies = 0;
};

struct KillCase {
    const char* name;
    // Companies the child has applied when it is killed.
    int companies;
};

class KilledHarvestTest : public JournalWindowTest, public ::testing::WithParamInterface<KillCase> {
protected:
    KilledHarvestTest()
        : JournalWindowTest({.companyCount = 3000, .latency = std::chrono::milliseconds(10)}) {}
};

// `kill -9` in the middle of a harvest loses at most the steps of the last
// second: the next start restores every row the window held a second before
// the kill, with the walks where those rows put them, and the harvest then
// completes as if nothing had happened.
TEST_P(KilledHarvestTest, RestoresWhatTheKilledWindowHeldASecondBefore) {
    QProcess child;
    child.setProgram(QStringLiteral(LODEXA_JOURNAL_CHILD));
    child.setArguments(
        {QString::fromStdString(Journal().string()), QString::fromStdString(demo.Host())});
    child.start();
    ASSERT_TRUE(child.waitForStarted(10000));
    std::vector<Report> reports;
    std::string pending;
    while (reports.empty() || reports.back().companies < GetParam().companies) {
        ASSERT_TRUE(child.waitForReadyRead(30000)) << "the child stopped reporting";
        pending += child.readAll().toStdString();
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            std::istringstream line(pending.substr(0, end));
            pending.erase(0, end + 1);
            Report report;
            line >> report.ns >> report.works >> report.companies;
            reports.push_back(report);
        }
    }
    const auto killedAt = std::chrono::steady_clock::now().time_since_epoch();
    // SIGKILL, or on Windows TerminateProcess: no chance to tidy up.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // What the window held a second before the kill.
    const std::int64_t secondBefore =
        std::chrono::duration_cast<std::chrono::nanoseconds>(killedAt).count() - 1'000'000'000;
    Report held;
    for (const Report& report : reports) {
        if (report.ns <= secondBefore) held = report;
    }

    testing::ScriptedDialogs dialogs;
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    auto window = Start(dialogs);
    const int works = window->WorkList().RowCount();
    const int companies = window->CompanyList().RowCount();
    // A journal without companies is not offered back.
    if (held.companies > 0) {
        EXPECT_GE(works, held.works);
        EXPECT_GE(companies, held.companies);
    }
    if (companies > 0) {
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, RestoreQuestion(companies, companies));
    }

    // The rows are the directory's, in its order, and the walks stand after
    // them: nothing before them is asked for again.
    const std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    const int pages = static_cast<int>((ids.size() + 19) / 20);
    ASSERT_LE(works, static_cast<int>(ids.size()));
    for (int row = 0; row < works; ++row)
        ASSERT_EQ(window->WorkList().GetCellText(row, 1), demo.CompanyUrl(ids[row]));
    const std::int32_t page = window->PageCounter();
    if (works < static_cast<int>(ids.size())) {
        EXPECT_EQ(page * 20, works);
    } else {
        EXPECT_TRUE(page == pages || page == pages + 1) << page;
    }
    const int cursor = window->WorkList().SelectedRow();
    EXPECT_LT(cursor, works);
    std::set<std::string> notVisited;
    for (int row = std::max(cursor, 0); row < works; ++row)
        notVisited.insert("/company/" + std::to_string(ids[row]) + ".html");

    const std::size_t asked = demo.Site().Requests().size();
    ASSERT_TRUE(HarvestToTheEnd(*window));
    const std::vector<std::string> requests = demo.Site().Requests();
    for (std::size_t i = asked; i < requests.size(); ++i) {
        const auto at = requests[i].find("&p=");
        if (at != std::string::npos) {
            EXPECT_GT(std::stoi(requests[i].substr(at + 3)), page) << requests[i];
        } else if (requests[i].starts_with("/company/")) {
            const int id = std::stoi(requests[i].substr(9));
            const auto row = std::find(ids.begin(), ids.end(), id) - ids.begin();
            EXPECT_TRUE(row >= works || notVisited.contains(requests[i])) << requests[i];
        }
    }
    ASSERT_EQ(window->WorkList().RowCount(), static_cast<int>(ids.size()));
    testing::ExpectCompaniesInListingOrder(window->CompanyList(), demo,
                                           demo.Site().Data().Search("医疗器械"));
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledHarvestTest,
                         ::testing::Values(KillCase{"at_the_first_company", 1},
                                           KillCase{"two_seconds_in", 150}),
                         testing::CaseName());

}  // namespace
}  // namespace lodexa
