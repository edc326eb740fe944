// The harvest journal of a session, with real files: a harvest killed in a
// process of its own comes back where it stopped; the restore question; what
// the journal keeps after "清空", the exports and closing; a journal that is
// damaged or cannot be written never stops the harvest.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QDeadlineTimer>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

#include "export/list_copy.h"
#include "export/spreadsheet_export.h"
#include "export/text_export.h"
#include "platform/codepage.h"
#include "platform/gbk.h"
#include "session/harvest_session.h"
#include "tests/support/case_name.h"
#include "tests/support/demo_directory.h"
#include "tests/support/event_loop.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/system_files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_harvest.h"

namespace lodexa {
namespace {

using testing::RunSessionUntil;

// The whole harvest of "医疗器械" over however many runs of the program: every
// listing in the work list, in the directory's order, each page asked for once
// and nothing past the end, the companies in listing order.
void ExpectHarvestedOnce(HarvestSession& session, testing::DemoDirectory& demo) {
    const std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    const ReportList& work = session.List(ListId::WorkList);
    ASSERT_EQ(work.RowCount(), static_cast<int>(ids.size()));
    for (int row = 0; row < static_cast<int>(ids.size()); ++row)
        ASSERT_EQ(work.GetCellText(row, 1), demo.CompanyUrl(ids[row]));
    EXPECT_EQ(testing::AskedPages(demo), testing::PagesOfAWholeHarvest(ids))
        << "each page once, nothing past the end";
    testing::ExpectCompaniesInListingOrder(session.List(ListId::CompanyList), demo, ids);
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

// What a session holds of a harvest, and where its walks stand.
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

Harvest HarvestOf(HarvestSession& session) {
    return {Rows(session.List(ListId::WorkList)),
            Rows(session.List(ListId::CompanyList)),
            session.Status().StatusText(StatusPart::WorkCount),
            session.Status().StatusText(StatusPart::CompanyCount),
            session.Keyword(),
            session.PageCounter(),
            session.List(ListId::WorkList).SelectedRow()};
}

// "，3家未能下载": the companies a harvest gave up on, as the restore question
// of the next run says them; pages without a company are not said.
Text FailedOf(HarvestSession& session) {
    const ReportList& notTaken = session.NotTakenList();
    int failed = 0;
    for (int row = 0; row < notTaken.RowCount(); ++row)
        failed += notTaken.GetCellText(row, 2) != Gbk(u"网页中没有公司信息");
    return failed == 0 ? Text() : Gbk(u"，") + DecimalText(failed) + Gbk(u"家未能下载");
}

// The restore question, for a harvest that `finished` (both walks had ended
// their work) or not, and gave up on what `failed` says.
Text RestoreQuestion(int companies, int unexported, const Text& failed, bool finished = false) {
    return (finished ? Gbk(u"上次采集已完成：\r\n关键词“医疗器械”，已采集 ")
                     : Gbk(u"上次采集尚未完成：\r\n关键词“医疗器械”，已采集 ")) +
           DecimalText(companies) + Gbk(u" 家公司，其中 ") + DecimalText(unexported) +
           Gbk(u" 家尚未导出") + failed + Gbk(u"。\r\n是否恢复？");
}

// One run of the program: a session on a clock of its own, its journal opened
// as start-up opens it.
struct ProgramRun {
    ProgramRun(testing::ScriptedDialogs& dialogs, SessionSetup setup)
        : session(clock, dialogs, std::move(setup)) {
        session.OpenJournal();
    }
    testing::ManualClock clock;
    HarvestSession session;
};

class JournalSessionTest : public ::testing::Test {
public:
    explicit JournalSessionTest(demo::SiteOptions options = {.companyCount = 600})
        : demo(options) {}

    std::filesystem::path Journal() const { return folder.Path() / "journal.sqlite"; }

    // A start of the program, its questions answered by `dialogs`.
    std::unique_ptr<ProgramRun> Start(testing::ScriptedDialogs& dialogs) {
        return std::make_unique<ProgramRun>(dialogs, testing::SetupFor(demo.Host(), Journal()));
    }

    // Presses "搜  索" and waits until the harvest has completed by itself.
    static bool HarvestToTheEnd(ProgramRun& run) {
        return testing::HarvestToTheEnd(run.session, run.clock);
    }
    // Harvests `companies` companies at least, then presses "停止搜索" and lets
    // the steps under way apply.
    static void HarvestSome(ProgramRun& run, int companies) {
        run.session.Search();
        ASSERT_TRUE(RunSessionUntil(run.session, run.clock, [&] {
            return run.session.List(ListId::CompanyList).RowCount() >= companies;
        }));
        run.session.Stop();
        testing::RunUntil([] { return false; }, 300);
    }
    // Answers the close question with Yes, closes, and returns the question.
    static Text CloseAndAnswerYes(ProgramRun& run, testing::ScriptedDialogs& dialogs) {
        dialogs.SetNextAnswer(MessageAnswer::Yes);
        EXPECT_TRUE(run.session.AskToClose());
        run.session.Close();
        return dialogs.messages.empty() ? Text() : dialogs.messages.back().text;
    }
    static int Companies(ProgramRun& run) {
        return run.session.List(ListId::CompanyList).RowCount();
    }

    testing::DemoDirectory demo;
    testing::TempFolder folder;
};

// The program ends without its close question (the desktop logged out): the
// next start offers the harvest back, and it goes on where it stopped, with
// each page asked for once over both runs.
TEST_F(JournalSessionTest, YesRestoresTheHarvestAndItGoesOnWhereItStopped) {
    testing::ScriptedDialogs first;
    auto run = Start(first);
    HarvestSome(*run, 30);
    const Harvest stopped = HarvestOf(run->session);
    const int companies = static_cast<int>(stopped.companies.size());
    const Text failed = FailedOf(run->session);
    run.reset();

    testing::ScriptedDialogs second;
    second.SetNextAnswer(MessageAnswer::Yes);
    run = Start(second);
    ASSERT_EQ(second.messages.size(), 1u);
    EXPECT_EQ(second.messages[0].text, RestoreQuestion(companies, companies, failed));
    EXPECT_EQ(second.messages[0].title, Gbk(u"询问"));
    EXPECT_EQ(second.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(second.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(HarvestOf(run->session), stopped);

    ASSERT_TRUE(HarvestToTheEnd(*run));
    ExpectHarvestedOnce(run->session, demo);
}

struct DeclineCase {
    const char* name;
    // The answer to the question asked after "否".
    MessageAnswer second;
    bool restored;
};

class DeclineTest : public JournalSessionTest, public ::testing::WithParamInterface<DeclineCase> {};

// "否" at the restore question is asked again before the unexported companies
// go: "是" then discards them for good, "否" keeps them after all.
TEST_P(DeclineTest, NoIsAskedAgainBeforeTheHarvestGoes) {
    testing::ScriptedDialogs first;
    auto run = Start(first);
    run->session.SetKeyword(u"机械");
    HarvestSome(*run, 5);
    const Harvest stopped = HarvestOf(run->session);
    const int companies = static_cast<int>(stopped.companies.size());
    run.reset();

    testing::ScriptedDialogs second;
    second.SetNextAnswer(MessageAnswer::No);
    second.SetNextAnswer(GetParam().second);
    run = Start(second);
    ASSERT_EQ(second.messages.size(), 2u);
    EXPECT_TRUE(second.messages[0].text.starts_with(Gbk(u"上次采集尚未完成：\r\n关键词“机械”")));
    EXPECT_EQ(second.messages[1].text,
              Gbk(u"名录中还有 ") + DecimalText(companies) + Gbk(u" 家公司尚未导出，确定清空吗？"));
    EXPECT_EQ(second.messages[1].defaultAnswer, MessageAnswer::No);
    Harvest empty;
    empty.keyword = Gbk(u"医疗器械");
    EXPECT_EQ(HarvestOf(run->session), GetParam().restored ? stopped : empty);
    run.reset();

    testing::ScriptedDialogs third;
    third.SetNextAnswer(MessageAnswer::Yes);
    run = Start(third);
    EXPECT_EQ(third.messages.size(), GetParam().restored ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeclineTest,
                         ::testing::Values(DeclineCase{"discarded", MessageAnswer::Yes, false},
                                           DeclineCase{"kept_after_all", MessageAnswer::No, true}),
                         testing::CaseName());

// What the journal keeps follows what the user did with the harvest.
class KeepOrRemoveTest;

struct KeepCase {
    const char* name;
    // Harvests and exports; returns the companies that were not exported.
    std::function<int(KeepOrRemoveTest& test, ProgramRun& run)> act;
    // The window is closed, or the program ends without the question.
    bool closed = true;
    // The harvest had ended when the program ended.
    bool finished = true;
};

class KeepOrRemoveTest : public JournalSessionTest, public ::testing::WithParamInterface<KeepCase> {
public:
    testing::ScriptedDialogs dialogs;
};

int HarvestedWhole(KeepOrRemoveTest&, ProgramRun& run) {
    EXPECT_TRUE(JournalSessionTest::HarvestToTheEnd(run));
    return JournalSessionTest::Companies(run);
}

// Runs an export of the company list and waits until it is written.
void Export(KeepOrRemoveTest& test, ProgramRun& run, void (HarvestSession::*command)(),
            const std::string& file) {
    test.dialogs.SetNextFileName(test.folder.File(file));
    (run.session.*command)();
    EXPECT_TRUE(
        testing::RunUntil([&] { return run.session.Note().starts_with(Gbk(u"已导出 ")); }, 30000));
}

void ExportText(KeepOrRemoveTest& test, ProgramRun& run) {
    Export(test, run, &HarvestSession::TextExport, "list.txt");
}

TEST_P(KeepOrRemoveTest, JournalFollowsTheUser) {
    auto run = Start(dialogs);
    const int unexported = GetParam().act(*this, *run);
    const int companies = Companies(*run);
    if (GetParam().closed) {
        EXPECT_EQ(CloseAndAnswerYes(*run, dialogs),
                  unexported == 0 ? Gbk(u"是否关闭窗口？")
                                  : Gbk(u"还有 ") + DecimalText(unexported) +
                                        Gbk(u" 家公司尚未导出。\r\n是否关闭窗口？"));
        EXPECT_EQ(std::filesystem::exists(Journal()), unexported > 0);
    }
    const Text failed = FailedOf(run->session);
    run.reset();

    testing::ScriptedDialogs next;
    next.SetNextAnswer(MessageAnswer::Yes);
    run = Start(next);
    if (unexported == 0) {
        EXPECT_TRUE(next.messages.empty()) << "nothing offered";
        EXPECT_EQ(Companies(*run), 0);
    } else {
        ASSERT_EQ(next.messages.size(), 1u);
        EXPECT_EQ(next.messages[0].text,
                  RestoreQuestion(companies, unexported, failed, GetParam().finished));
        EXPECT_EQ(Companies(*run), companies);
        EXPECT_EQ(CloseAndAnswerYes(*run, next), Gbk(u"还有 ") + DecimalText(unexported) +
                                                     Gbk(u" 家公司尚未导出。\r\n是否关闭窗口？"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepOrRemoveTest,
    ::testing::Values(
        KeepCase{"closed_with_nothing_exported", &HarvestedWhole},
        KeepCase{"closed_after_a_text_export",
                 [](KeepOrRemoveTest& test, ProgramRun& run) {
                     HarvestedWhole(test, run);
                     ExportText(test, run);
                     return 0;
                 }},
        KeepCase{"closed_after_a_workbook_export",
                 [](KeepOrRemoveTest& test, ProgramRun& run) {
                     HarvestedWhole(test, run);
                     Export(test, run, &HarvestSession::WorkbookExport, "list.xlsx");
                     return 0;
                 }},
        KeepCase{"closed_with_companies_found_after_the_export",
                 [](KeepOrRemoveTest& test, ProgramRun& run) {
                     JournalSessionTest::HarvestSome(run, 20);
                     ExportText(test, run);
                     const int exported = JournalSessionTest::Companies(run);
                     return HarvestedWhole(test, run) - exported;
                 }},
        KeepCase{"closed_after_an_xls_export_that_left_companies_out",
                 [](KeepOrRemoveTest& test, ProgramRun& run) {
                     JournalSessionTest::HarvestSome(run, 5);
                     std::vector<std::vector<Text>> more(kMaxSpreadsheetItems);
                     for (std::size_t i = 0; i < more.size(); ++i)
                         more[i] = {
                             std::string("C").append(std::to_string(i)), "", "", "", "", "", ""};
                     run.session.List(ListId::CompanyList).AppendRows(std::move(more));
                     Export(test, run, &HarvestSession::SpreadsheetExport, "list.xls");
                     return JournalSessionTest::Companies(run) - kMaxSpreadsheetItems;
                 },
                 true, false},
        KeepCase{"cleared_and_left",
                 [](KeepOrRemoveTest& test, ProgramRun& run) {
                     HarvestedWhole(test, run);
                     test.dialogs.SetNextAnswer(MessageAnswer::Yes);
                     run.session.Clear();
                     return 0;
                 },
                 false}),
    testing::CaseName());

// Companies deleted by hand leave the list and its check for duplicates, the
// journal and the next export; those an export had saved no longer count as
// exported, those it had not no longer wait for one.
TEST_F(JournalSessionTest, DeletedCompaniesLeaveTheJournalAndTheNextExport) {
    testing::ScriptedDialogs dialogs;
    auto run = Start(dialogs);
    HarvestSome(*run, 10);
    auto exportText = [&](ProgramRun& program, const std::string& file) {
        dialogs.SetNextFileName(folder.File(file));
        program.session.TextExport();
        EXPECT_TRUE(testing::RunUntil(
            [&] { return program.session.Note().starts_with(Gbk(u"已导出 ")); }, 30000));
    };
    exportText(*run, "first.txt");
    const int exported = Companies(*run);
    HarvestSome(*run, exported + 5);
    ReportList& list = run->session.List(ListId::CompanyList);
    const int companies = list.RowCount();
    std::vector<std::vector<Text>> left = Rows(list);
    for (const int row : {companies - 1, exported - 1, 1})
        left.erase(left.begin() + row);
    const Text gone = list.GetCellText(1, 0);

    run->session.DeleteCompanies({companies - 1, 1, exported - 1, companies});
    EXPECT_EQ(Rows(list), left);
    EXPECT_EQ(list.FindRow(gone), -1) << "a deleted company is found again";
    EXPECT_EQ(run->session.Status().StatusText(StatusPart::CompanyCount),
              Gbk(u"名录搜索结果：") + DecimalText(companies - 3) + Gbk(u"条"));
    const int unexported = companies - exported - 1;
    // The program ends without its close question.
    const Text failed = FailedOf(run->session);
    run.reset();

    dialogs.SetNextAnswer(MessageAnswer::Yes);
    run = Start(dialogs);
    EXPECT_EQ(dialogs.messages.back().text, RestoreQuestion(companies - 3, unexported, failed));
    EXPECT_EQ(Rows(run->session.List(ListId::CompanyList)), left);

    exportText(*run, "second.txt");
    const ReportList& restored = run->session.List(ListId::CompanyList);
    std::vector<Text> titles;
    for (int column = 0; column < restored.ColumnCount(); ++column)
        titles.push_back(restored.ColumnTitle(column));
    ReportList expected(titles);
    expected.AppendRows(left);
    EXPECT_EQ(
        testing::ReadFile(folder.File("second.txt")),
        ListAsText(CopyOfList(expected, expected.RowCount()), restored.ColumnCount(), "----"));

    // Deleted while an export is being written, with a company found meanwhile:
    // the export's companies that are left count as exported, the new one not.
    dialogs.SetNextFileName(folder.File("third.txt"));
    run->session.TextExport();
    run->session.DeleteCompanies({0});
    run->session.List(ListId::CompanyList).AppendRows({{"found meanwhile"}});
    EXPECT_TRUE(testing::RunUntil(
        [&] { return run->session.Note().ends_with(folder.File("third.txt")); }, 30000));
    EXPECT_EQ(CloseAndAnswerYes(*run, dialogs), Gbk(u"还有 1 家公司尚未导出。\r\n是否关闭窗口？"));
}

TEST_F(JournalSessionTest, DamagedJournalIsMovedAsideAndTheProgramStartsEmpty) {
    const std::string damage(10000, '\x5a');
    testing::WriteFile(Journal().string(), damage);
    testing::ScriptedDialogs dialogs;
    auto run = Start(dialogs);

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
    EXPECT_EQ(run->session.List(ListId::WorkList).RowCount(), 0);

    // A new journal keeps this run's harvest.
    HarvestSome(*run, 5);
    const int companies = Companies(*run);
    run.reset();
    testing::ScriptedDialogs next;
    next.SetNextAnswer(MessageAnswer::Yes);
    run = Start(next);
    EXPECT_EQ(Companies(*run), companies);
}

// Runs `sql` on the journal at `path` as another program would.
void Tamper(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
    sqlite3_free(message);
    sqlite3_close(db);
}

std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("journal.sqlite.damaged-") && !name.ends_with("-wal"))
            aside.push_back(entry.path());
    }
    return aside;
}

enum class Damage { FailsCheck, FailsEveryWrite, RowMissing };

struct DamageCase {
    const char* name;
    Damage damage;
};

// A journal of 20 companies or more, damaged by hand after the run that wrote it.
class DamagedJournalTest : public JournalSessionTest,
                           public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedJournalTest, OffersWhatCanBeTrustedAndTheHarvestGoesOn) {
    testing::ScriptedDialogs first;
    auto run = Start(first);
    HarvestSome(*run, 20);
    const Harvest stopped = HarvestOf(run->session);
    const int companies = static_cast<int>(stopped.companies.size());
    const Text failed = FailedOf(run->session);
    run.reset();
    ASSERT_FALSE(std::filesystem::exists(Journal().string() + "-wal"));

    switch (GetParam().damage) {
        case Damage::FailsCheck: {
            // The header's count of free pages, which SQLite reads past.
            std::string bytes = testing::ReadFile(Journal().string());
            bytes[39] = 5;
            testing::WriteFile(Journal().string(), bytes);
            break;
        }
        case Damage::FailsEveryWrite:
            Tamper(Journal(),
                   "CREATE TRIGGER refuse BEFORE UPDATE ON harvest "
                   "BEGIN SELECT RAISE(ABORT, 'damaged'); END");
            break;
        case Damage::RowMissing:
            Tamper(Journal(), "DELETE FROM companies WHERE row = 3");
            break;
    }
    const std::string damaged = testing::ReadFile(Journal().string());

    testing::ScriptedDialogs second;
    second.SetNextAnswer(MessageAnswer::Yes);
    run = Start(second);
    ASSERT_EQ(second.messages.size(), 1u);
    Harvest offered = stopped;
    if (GetParam().damage == Damage::FailsCheck) {
        const auto aside = MovedAside(folder.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(testing::ReadFile(aside[0].string()), damaged);
        EXPECT_EQ(second.messages[0].text,
                  Gbk(u"上次的采集记录无法读取（文件已损坏），已移到：\r\n") + aside[0].string() +
                      Gbk(u"\r\n本次从空白开始。"));
        EXPECT_EQ(run->session.List(ListId::CompanyList).RowCount(), 0);
        return;
    }
    if (GetParam().damage == Damage::RowMissing) {
        offered.companies.erase(offered.companies.begin() + 3);
        EXPECT_EQ(second.messages[0].text,
                  Gbk(u"上次采集尚未完成：\r\n关键词“医疗器械”，已采集 ") +
                      DecimalText(companies - 1) + Gbk(u" 家公司，其中 ") +
                      DecimalText(companies - 1) + Gbk(u" 家尚未导出") + failed +
                      Gbk(u"。\r\n采集记录中有 1 行已丢失，无法恢复。\r\n是否恢复？"));
    } else {
        EXPECT_EQ(second.messages[0].text, RestoreQuestion(companies, companies, failed));
    }
    EXPECT_EQ(HarvestOf(run->session), offered);

    // The harvest goes on in the window; a journal that fails its write is
    // moved aside as it was, told once, and a new one keeps the harvest.
    int told = 0;
    Text previous;
    run->session.Search();
    ASSERT_TRUE(RunSessionUntil(run->session, run->clock, [&] {
        const Text& note = run->session.Note();
        if (note != previous && note.starts_with(Gbk(u"采集记录"))) ++told;
        previous = note;
        return !run->session.Running();
    }));
    ExpectHarvestedOnce(run->session, demo);
    const Harvest whole = HarvestOf(run->session);
    const auto aside = MovedAside(folder.Path());
    if (GetParam().damage == Damage::FailsEveryWrite) {
        EXPECT_EQ(told, 1);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(testing::ReadFile(aside[0].string()), damaged);
    } else {
        EXPECT_EQ(told, 0);
        EXPECT_TRUE(aside.empty());
        EXPECT_EQ(std::count(whole.companies.begin(), whole.companies.end(), stopped.companies[3]),
                  0)
            << "its listing was visited already";
    }
    const Text failedAtTheEnd = FailedOf(run->session);
    run.reset();

    testing::ScriptedDialogs third;
    third.SetNextAnswer(MessageAnswer::Yes);
    run = Start(third);
    ASSERT_EQ(third.messages.size(), 1u);
    EXPECT_EQ(third.messages[0].text,
              RestoreQuestion(static_cast<int>(whole.companies.size()),
                              static_cast<int>(whole.companies.size()), failedAtTheEnd, true));
    EXPECT_EQ(HarvestOf(run->session), whole);
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedJournalTest,
                         ::testing::Values(DamageCase{"fails_the_check", Damage::FailsCheck},
                                           DamageCase{"fails_every_write_after_the_restore",
                                                      Damage::FailsEveryWrite},
                                           DamageCase{"company_row_missing", Damage::RowMissing}),
                         testing::CaseName());

class SlowDirectoryTest : public JournalSessionTest {
public:
    SlowDirectoryTest()
        : JournalSessionTest({.companyCount = 3000, .latency = std::chrono::milliseconds(10)}) {}
};

// A full disk stops the journal, not the harvest: the user is told once, the
// harvest completes in the session, and the journal keeps the harvest as it
// was after the last step it could write, the last second's at least.
TEST_F(SlowDirectoryTest, FullDiskIsToldOnceAndTheHarvestGoesOn) {
    testing::ScriptedDialogs dialogs;
    auto run = Start(dialogs);
    run->session.Search();
    ASSERT_TRUE(RunSessionUntil(run->session, run->clock, [&] { return Companies(*run) >= 20; }));
    const int written = Companies(*run);
    testing::RunUntil([] { return false; }, 1000);

    // From now on no file of this process may grow past a little more than the
    // journal holds: its next few steps find the disk full.
    if (!testing::LimitFileSize(std::filesystem::file_size(Journal()) + 16 * 1024)) {
        GTEST_SKIP() << "this system limits no process's file size";
    }
    int told = 0;
    Text previous;
    const bool completed = RunSessionUntil(run->session, run->clock, [&] {
        const Text& note = run->session.Note();
        if (note != previous && note.starts_with(Gbk(u"采集记录无法写入"))) ++told;
        previous = note;
        return !run->session.Running();
    });
    testing::LiftFileSizeLimit();
    ASSERT_TRUE(completed);
    EXPECT_EQ(told, 1);
    ExpectHarvestedOnce(run->session, demo);
    const Harvest whole = HarvestOf(run->session);
    run.reset();

    testing::ScriptedDialogs next;
    next.SetNextAnswer(MessageAnswer::Yes);
    run = Start(next);
    const Harvest kept = HarvestOf(run->session);
    EXPECT_GE(kept.companies.size(), static_cast<std::size_t>(written));
    ASSERT_LT(kept.companies.size(), whole.companies.size());
    EXPECT_TRUE(std::equal(kept.works.begin(), kept.works.end(), whole.works.begin()));
    EXPECT_TRUE(std::equal(kept.companies.begin(), kept.companies.end(), whole.companies.begin()));
    EXPECT_LT(kept.cursor, static_cast<int>(kept.works.size()));
}

// One line of the child's report: when, how many rows each list had, whether
// the journal held them all, and the name of the company it had just deleted,
// if it had.
struct Report {
    std::int64_t ns = 0;
    int works = 0;
    int companies = 0;
    bool written = false;
    Text deleted;
};

// The journal child harvesting the demo directory, and what it reported.
struct JournalChild {
    JournalChild(const std::filesystem::path& journal, const std::string& host,
                 QStringList more = {}) {
        process.setProgram(QStringLiteral(LODEXA_JOURNAL_CHILD));
        // What the child logs (QT_LOGGING_RULES) shows among the test's output.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setArguments(
            QStringList{QString::fromStdString(journal.string()), QString::fromStdString(host)} +
            more);
        process.start();
        EXPECT_TRUE(process.waitForStarted(10000));
    }
    // Reads the reports not read yet until one is `enough`, which is then the
    // last read (those after it wait for the next call); false when the child stopped
    // reporting first, or kept reporting for five minutes without getting
    // there (its harvest stuck), which would otherwise hang the test. Each
    // report is weighed, not only a read's last: a moment reported once (a
    // delete) may arrive with the reports after it in one read.
    ::testing::AssertionResult ReadUntil(const std::function<bool(const Report&)>& enough) {
        const QDeadlineTimer stuck(std::chrono::minutes(5));
        for (;;) {
            for (auto end = pending.find('\n'); end != std::string::npos;
                 end = pending.find('\n')) {
                std::istringstream line(pending.substr(0, end));
                pending.erase(0, end + 1);
                Report report;
                std::string hex;
                line >> report.ns >> report.works >> report.companies >> report.written >> hex;
                for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
                    report.deleted += static_cast<char>(std::stoi(hex.substr(at, 2), nullptr, 16));
                reports.push_back(report);
                if (enough(report)) return ::testing::AssertionSuccess();
            }
            if (stuck.hasExpired() || !process.waitForReadyRead(30000)) {
                return ::testing::AssertionFailure()
                       << (stuck.hasExpired() ? "the child did not get there in five minutes"
                                              : "the child stopped reporting")
                       << "; its last report: "
                       << (reports.empty()
                               ? std::string("none")
                               : std::to_string(reports.back().works) + " rows, " +
                                     std::to_string(reports.back().companies) + " companies");
            }
            pending += process.readAll().toStdString();
        }
    }
    // SIGKILL, or on Windows TerminateProcess: no chance to tidy up.
    void Kill() {
        process.kill();
        EXPECT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    }

    QProcess process;
    std::vector<Report> reports;
    std::string pending;
};

struct KillCase {
    const char* name;
    // Companies the child has applied when it is killed.
    int companies;
};

// A harvest of a directory large enough to be killed in the middle of.
class ChildHarvestTest : public JournalSessionTest {
protected:
    ChildHarvestTest()
        : JournalSessionTest({.companyCount = 3000, .latency = std::chrono::milliseconds(10)}) {}
};

class KilledHarvestTest : public ChildHarvestTest,
                          public ::testing::WithParamInterface<KillCase> {};

// `kill -9` in the middle of a harvest loses only the steps the journal had
// not written yet (those of the last twentieth of a second, on a disk that
// keeps up): the next start restores every row the program held when its
// journal last held them all, with the walks where those rows put them, and
// the harvest then completes as if nothing had happened.
TEST_P(KilledHarvestTest, RestoresWhatTheKilledProgramHadWritten) {
    JournalChild child(Journal(), demo.Host());
    ASSERT_TRUE(child.ReadUntil(
        [](const Report& last) { return last.companies >= GetParam().companies && last.written; }));
    child.Kill();

    // What the program held when the journal last held it all.
    Report held;
    for (const Report& report : child.reports) {
        if (report.written) held = report;
    }

    testing::ScriptedDialogs dialogs;
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    auto run = Start(dialogs);
    const int works = run->session.List(ListId::WorkList).RowCount();
    const int companies = Companies(*run);
    EXPECT_GE(works, held.works);
    EXPECT_GE(companies, held.companies);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The killed child's own count is not at hand: the restored harvest's stands in.
    EXPECT_EQ(dialogs.messages[0].text,
              RestoreQuestion(companies, companies, FailedOf(run->session)));

    // The rows are the directory's, in its order, and the walks stand after
    // them: nothing before them is asked for again.
    const std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    const int pages = static_cast<int>((ids.size() + 19) / 20);
    ASSERT_LE(works, static_cast<int>(ids.size()));
    for (int row = 0; row < works; ++row)
        ASSERT_EQ(run->session.List(ListId::WorkList).GetCellText(row, 1),
                  demo.CompanyUrl(ids[row]));
    const std::int32_t page = run->session.PageCounter();
    if (works < static_cast<int>(ids.size())) {
        EXPECT_EQ(page * 20, works);
    } else {
        EXPECT_TRUE(page == pages || page == pages + 1) << page;
    }
    const int cursor = run->session.List(ListId::WorkList).SelectedRow();
    EXPECT_LT(cursor, works);
    std::set<std::string> notVisited;
    for (int row = std::max(cursor, 0); row < works; ++row)
        notVisited.insert("/company/" + std::to_string(ids[row]) + ".html");

    const std::size_t asked = demo.Site().Requests().size();
    ASSERT_TRUE(HarvestToTheEnd(*run));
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
    ASSERT_EQ(run->session.List(ListId::WorkList).RowCount(), static_cast<int>(ids.size()));
    testing::ExpectCompaniesInListingOrder(run->session.List(ListId::CompanyList), demo,
                                           demo.Site().Data().Search("医疗器械"));
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledHarvestTest,
                         ::testing::Values(KillCase{"at_the_first_company", 1},
                                           KillCase{"two_seconds_in", 150}),
                         testing::CaseName());

// A queue killed in its second keyword comes back at the keyword it stood at,
// and the harvest then ends with every company of the three once.
TEST_F(ChildHarvestTest, KilledQueueGoesOnWithItsKeyword) {
    const std::vector<std::u16string> keywords = {u"医用口罩", u"医疗器械", u"液压机"};
    QStringList more{QStringLiteral("0")};
    for (const std::u16string& keyword : keywords)
        more << QString::fromStdU16String(keyword);
    JournalChild child(Journal(), demo.Host(), more);
    // Killed in the second keyword's listings, once the journal holds some.
    const int firstWorks = static_cast<int>(demo.Site().Data().Search("医用口罩").size());
    ASSERT_TRUE(child.ReadUntil(
        [&](const Report& last) { return last.works > firstWorks && last.written; }));
    child.Kill();

    testing::ScriptedDialogs dialogs;
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    auto run = Start(dialogs);
    ASSERT_EQ(run->session.Queue().Size(), 3);
    EXPECT_GE(run->session.Queue().Position(), 1);
    EXPECT_EQ(run->session.Keyword(), run->session.Queue().Current());
    ASSERT_TRUE(HarvestToTheEnd(*run));
    EXPECT_EQ(run->session.Keyword(), Gbk(u"液压机"));
    EXPECT_EQ(testing::Names(run->session.List(ListId::CompanyList)),
              testing::CompaniesOfKeywords(demo, keywords));
}

// A company deleted before a `kill -9` stays deleted once the journal has
// written the delete: the next start restores the list without it, with what
// was harvested after the delete.
TEST_F(ChildHarvestTest, CompanyDeletedBeforeAKillStaysDeleted) {
    JournalChild child(Journal(), demo.Host(), {QStringLiteral("20")});
    ASSERT_TRUE(child.ReadUntil([](const Report& last) { return !last.deleted.empty(); }));
    const Report deletion = child.reports.back();
    ASSERT_TRUE(
        child.ReadUntil([&](const Report& last) { return last.written && last.ns > deletion.ns; }));
    const Report written = child.reports.back();
    child.Kill();

    testing::ScriptedDialogs dialogs;
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    auto run = Start(dialogs);
    const ReportList& companies = run->session.List(ListId::CompanyList);
    ASSERT_GE(companies.RowCount(), written.companies);
    // The first company was deleted; a listing of it further on may list it again.
    EXPECT_NE(companies.GetCellText(0, 0), deletion.deleted);
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

}  // namespace
}  // namespace lodexa
