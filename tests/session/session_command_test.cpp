// The commands of a session around its harvest: those chosen while a step
// downloads show that they wait, run once when the step has applied, and
// never after the session has closed; the exports ask their questions, write
// the company list on the export lane while the harvest goes on, and tell
// what they saved.

#include "session/harvest_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "net/page_fetcher.h"
#include "platform/gbk.h"
#include "tests/export/biff_cells.h"
#include "tests/export/company_list.h"
#include "tests/support/case_name.h"
#include "tests/support/chinese_reason.h"
#include "tests/support/demo_directory.h"
#include "tests/support/event_loop.h"
#include "tests/support/page_gate.h"
#include "tests/support/session_fixture.h"
#include "tests/support/settings_file.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

using testing::ReadFile;
using testing::RunSessionUntil;
using testing::RunUntil;

// A session whose pages wait at a gate until the test lets them through.
class SessionCommandTest : public ::testing::Test {
protected:
    SessionCommandTest() : session(clock, dialogs, HeldSetup()) {
        fileGate.Open();
        testing::AppendItem(Companies(), {Gbk(u"杭州公司"), "", "0571"});
    }
    // Nothing stays held when the session goes.
    ~SessionCommandTest() override {
        gate.Open();
        fileGate.Open();
    }

    SessionSetup HeldSetup() {
        SessionSetup setup = testing::SetupFor(demo.Host());
        setup.fetchPage = gate.Guarding([](const Text& url) { return FetchPage(url); });
        setup.openOutputFile = [this](const std::string& path) {
            fileGate.Guarding([](const Text&) { return PageDownload(); })(path);
            return OpenReplacingFile(path);
        };
        return setup;
    }
    ReportList& Companies() { return session.List(ListId::CompanyList); }
    // Presses "搜  索" and waits until the first result page is held.
    void StartHeldStep() {
        session.Search();
        ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return gate.Waiting() == 1; }));
    }
    bool StepApplied() { return session.List(ListId::WorkList).RowCount() >= 20; }
    // Waits until the export under way has told that it saved `companies`.
    bool Saved(const std::string& path, int companies = 1) {
        const Text told =
            Gbk(u"已导出 ") + DecimalText(companies) + Gbk(u" 家公司到 ") + GbkFromUtf8(path);
        return RunUntil([&] { return session.Note() == told; }, 30000);
    }

    testing::DemoDirectory demo{{.companyCount = 600}};
    testing::PageGate gate;
    // Holds the exports' files until the test lets them be written; open at first.
    testing::PageGate fileGate;
    testing::TempFolder folder;
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session;
};

TEST_F(SessionCommandTest, CommandChosenTwiceDuringAStepShowsItWaitsAndRunsOnce) {
    StartHeldStep();
    dialogs.SetNextFileName(folder.File("list.txt"));
    session.TextExport();
    session.TextExport();
    EXPECT_TRUE(dialogs.saveRequests.empty()) << "nothing runs in the middle of a step";
    EXPECT_TRUE(session.CommandsWait());
    EXPECT_EQ(session.Note(), Gbk(u"正在等待当前下载完成，完成后执行所选命令…"));

    gate.Open();
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return !dialogs.saveRequests.empty(); }));
    EXPECT_TRUE(StepApplied()) << "the command ran after the step";
    EXPECT_FALSE(session.CommandsWait());
    EXPECT_TRUE(Saved(folder.File("list.txt")));
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
}

TEST_F(SessionCommandTest, ClosingWhileACommandWaitsRunsNothing) {
    StartHeldStep();
    session.TextExport();
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(session.AskToClose());
    gate.Open();
    session.Close();
    RunUntil([] { return false; }, 100);
    EXPECT_TRUE(dialogs.saveRequests.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"还有 1 家公司尚未导出。\r\n是否关闭窗口？"));
    EXPECT_EQ(session.List(ListId::WorkList).RowCount(), 0) << "the step under way never applied";
}

// The step applies while the close question is open: the export waits for the
// answer rather than opening its dialog over the question.
TEST_F(SessionCommandTest, CommandWaitsForTheCloseQuestionsAnswer) {
    StartHeldStep();
    session.TextExport();
    std::size_t dialogsDuringQuestion = 0;
    dialogs.WhileNextMessageWaits([&] {
        gate.Open();
        ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return StepApplied(); }));
        RunUntil([] { return false; }, 100);
        dialogsDuringQuestion = dialogs.saveRequests.size();
    });
    dialogs.SetNextAnswer(MessageAnswer::No);
    dialogs.SetNextFileName(folder.File("list.txt"));
    EXPECT_FALSE(session.AskToClose());
    EXPECT_EQ(dialogsDuringQuestion, 0u);
    EXPECT_EQ(dialogs.saveRequests.size(), 1u) << "the export ran once the answer was No";
}

// The file is written on the export lane: while it is held there, steps go on
// applying, another export is refused, and what the file gets is the list as
// the export took it.
TEST_F(SessionCommandTest, ExportIsWrittenWhileTheHarvestGoesOn) {
    gate.Open();
    fileGate.Shut();
    std::string path = folder.File("list.xls");
    dialogs.SetNextFileName(path);
    session.SpreadsheetExport();
    ASSERT_TRUE(RunUntil([&] { return fileGate.Waiting() == 1; }, 30000));
    session.Search();
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return Companies().RowCount() > 5; }));
    session.Stop();
    session.TextExport();
    ASSERT_TRUE(RunUntil([&] { return !dialogs.messages.empty(); }, 30000));
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"上一次导出尚未完成，请稍候再试。"));

    fileGate.Open();
    ASSERT_TRUE(Saved(path));
    EXPECT_EQ(testing::BiffCells(ReadFile(path)).size(), 2u) << "titles and the one company";
}

TEST_F(SessionCommandTest, EachExportWritesTheCompanyListAndOffersItsOwnName) {
    std::string text = folder.File("leads.txt");
    dialogs.SetNextFileName(text);
    session.TextExport();
    ASSERT_TRUE(Saved(text));
    EXPECT_EQ(ReadFile(text), Gbk(u"杭州公司") + "--------0571----------------\r\n");

    // Enter in the dialog of the next export keeps the file of the last one:
    // the offered name takes the export's own extension.
    dialogs.SetNextConfirmOffered();
    session.SpreadsheetExport();
    ASSERT_TRUE(Saved(folder.File("leads.xls")));
    CellTable expected{testing::CompanyTitles(), {Gbk(u"杭州公司"), "", "0571", "", "", "", ""}};
    EXPECT_EQ(testing::BiffCells(ReadFile(folder.File("leads.xls"))), expected);

    dialogs.SetNextConfirmOffered();
    session.WorkbookExport();
    ASSERT_TRUE(Saved(folder.File("leads.xlsx")));
    EXPECT_EQ(ReadFile(folder.File("leads.xlsx")).compare(0, 4, "PK\x03\x04"), 0);
    EXPECT_EQ(ReadFile(text), Gbk(u"杭州公司") + "--------0571----------------\r\n");
    EXPECT_EQ(folder.EntryCount(), 3u);
    EXPECT_TRUE(dialogs.messages.empty());
}

struct CommandCase {
    const char* name;
    void (HarvestSession::*command)();
};

class ExportCommandTest : public SessionCommandTest,
                          public ::testing::WithParamInterface<CommandCase> {
protected:
    void Export() { (session.*GetParam().command)(); }
    // Lets a write handed to the export lane apply.
    void LetTheExportApply() {
        RunUntil([] { return false; }, 100);
    }
};

TEST_P(ExportCommandTest, CancelWritesAndTellsNothing) {
    dialogs.SetNextCancel();
    Export();
    LetTheExportApply();
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(folder.EntryCount(), 0u);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(session.Note(), Text());
}

TEST_P(ExportCommandTest, MissingFolderIsReportedByName) {
    testing::QtChinese chinese;
    std::string path = folder.File("missing/list");
    dialogs.SetNextFileName(path);
    Export();
    ASSERT_TRUE(RunUntil([&] { return !dialogs.messages.empty(); }, 30000));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(TextContains(dialogs.messages[0].text, GbkFromUtf8(path)));
    EXPECT_TRUE(TextContains(
        dialogs.messages[0].text,
        testing::ReasonLine(std::errc::no_such_file_or_directory, "No such file or directory")));
    EXPECT_EQ(folder.EntryCount(), 0u);
    EXPECT_EQ(session.Note(), Text());
}

TEST_P(ExportCommandTest, EmptyListAsksBeforeTheDialog) {
    Companies().DeleteAllRows();
    dialogs.SetNextAnswer(MessageAnswer::No);
    Export();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"名录中还没有公司，仍要导出吗？"));
    EXPECT_TRUE(dialogs.saveRequests.empty());

    dialogs.SetNextAnswer(MessageAnswer::Yes);
    dialogs.SetNextFileName(folder.File("empty"));
    Export();
    EXPECT_TRUE(Saved(folder.File("empty"), 0));
    EXPECT_EQ(folder.EntryCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ExportCommandTest,
    ::testing::Values(CommandCase{"Text", &HarvestSession::TextExport},
                      CommandCase{"Spreadsheet", &HarvestSession::SpreadsheetExport},
                      CommandCase{"Workbook", &HarvestSession::WorkbookExport}),
    testing::CaseName());

// The export dialog opens where the last export that worked went, in this run
// or a later one, and proposes the keyword and the day as the file name.
class RememberedExportTest : public ::testing::Test {
protected:
    // A new run of the program: a session over the same remembered settings.
    struct Run {
        explicit Run(RememberedExportTest& test) : session(test.clock, dialogs, test.RunSetup()) {
            testing::AppendItem(session.List(ListId::CompanyList), {Gbk(u"杭州公司"), "", "0571"});
        }
        // What the text export's dialog offered; the export goes to `path`,
        // or is cancelled without one, and has ended when this returns.
        SaveFileRequest ExportText(const std::optional<std::string>& path) {
            if (path) {
                dialogs.SetNextFileName(*path);
            } else {
                dialogs.SetNextCancel();
            }
            session.TextExport();
            if (path) {
                EXPECT_TRUE(RunUntil(
                    [&] { return !session.Note().empty() || !dialogs.messages.empty(); }, 30000));
            }
            return dialogs.saveRequests.at(0);
        }

        testing::ScriptedDialogs dialogs;
        HarvestSession session;
    };

    SessionSetup RunSetup() {
        SessionSetup setup;
        setup.fetchPage = [](const Text&) { return PageDownload(); };
        setup.openSettings = testing::SettingsIn(settings.Path());
        setup.today = [] { return QDate(2026, 12, 13); };
        return setup;
    }
    std::string InitialFolder(const std::optional<std::string>& path) {
        return Run(*this).ExportText(path).initialFolder;
    }

    testing::TempFolder settings;
    testing::TempFolder first;
    testing::TempFolder second;
    testing::ManualClock clock;
};

TEST_F(RememberedExportTest, DialogOpensWhereTheLastExportThatWorkedWent) {
    const std::string firstRule = ExportStartFolder("");
    EXPECT_EQ(InitialFolder(first.File("list.txt")), firstRule);
    EXPECT_EQ(InitialFolder(second.File("missing/list.txt")), first.Path().string());
    EXPECT_EQ(InitialFolder(std::nullopt), first.Path().string()) << "a failed export";
    EXPECT_EQ(InitialFolder(second.File("list.txt")), first.Path().string()) << "a cancel";
    EXPECT_EQ(InitialFolder(std::nullopt), second.Path().string());
    std::filesystem::remove_all(second.Path());
    EXPECT_EQ(InitialFolder(std::nullopt), firstRule) << "a folder that has gone";
}

TEST_F(RememberedExportTest, ProposedNameIsTheKeywordAndTheDay) {
    Run run(*this);
    EXPECT_EQ(run.ExportText(std::nullopt).fileName, "医疗器械_20261213.txt");
    run.session.SetKeyword(u"医疗/器械?");
    run.session.SpreadsheetExport();
    EXPECT_EQ(run.dialogs.saveRequests.back().fileName, "医疗器械_20261213.xls");
    run.dialogs.SetNextKeywords(KeywordLines{u"液压机", u"医用口罩"});
    run.session.EditKeywordQueue();
    run.session.TextExport();
    EXPECT_EQ(run.dialogs.saveRequests.back().fileName, "液压机等_20261213.txt") << "a queue";
    run.session.SetKeyword(u"");
    run.session.WorkbookExport();
    EXPECT_EQ(run.dialogs.saveRequests.back().fileName, "") << "no keyword: no name, as before";
}

}  // namespace
}  // namespace lodexa
