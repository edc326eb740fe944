// The harvest journal's file, written and read for real: what goes in comes
// back after reopening, a write that fails changes nothing, and a file that
// is not a whole journal of this version is refused.

#include "platform/journal_store.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/system_files.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

using testing::TempFolder;

// GBK bytes as the lists hold them, the euro sign 0x80 and a carriage return
// inside a value among them.
const Text kName = "\xBA\xBC\xD6\xDD\xC8\xF0\xBF\xB5\x80 Ltd";
// The carriage return sits between other bytes of the value, so the round trip must keep it inside
// the field rather than treat it as a row or line break.
const Text kAddress = "\xD5\xE3\xBD\xAD\r\xCA\xA1";

// Seven fields per company; n in the name and the telephone makes every row distinct, so order and
// loss can be checked, and the two empty fields check that empty values come back as empty.
std::vector<Text> Company(int n) {
    return {kName + std::to_string(n),
            "\xCD\xF5",
            "0571-" + std::to_string(n),
            "",
            "",
            "a@b.test",
            kAddress};
}

// Three fields per listing: title, address and the listing's keyword, which is the field an older
// journal without that column gives back empty.
std::vector<Text> Listing(int n) {
    return {"\xB9\xAB\xCB\xBE" + std::to_string(n),
            "http://127.0.0.1:8357/company/" + std::to_string(n) + ".html", "\xD2\xBD\xC1\xC6"};
}

// Builds one write whose every state field is derived from the arguments, so two different steps
// never write the same state. For example, Step(0, 20, 0, 1) gives work rows 0 to 19 and company
// 0, with pageCounter 20/20 = 1, cursor 19, visitedRow 18, completed false (20 is even),
// queuePosition 20%3 = 2, "works 20" and "companies 1".
JournalChange Step(int firstWork, int works, int firstCompany, int companies) {
    JournalChange change;
    change.firstWorkRow = firstWork;
    for (int n = firstWork; n < firstWork + works; ++n)
        change.workRows.push_back(Listing(n));
    change.firstCompany = firstCompany;
    for (int n = firstCompany; n < firstCompany + companies; ++n)
        change.companies.push_back(Company(n));
    // The state also carries negative numbers (-3, -5), the same row failed twice with two
    // reasons, and a queue entry holding a space. A round trip must keep each of these exactly.
    change.state = {.keyword = "\xD2\xBD\xC1\xC6\xC6\xF7\xD0\xB5",
                    .pageCounter = (firstWork + works) / 20,
                    .searchEnded = false,
                    .keywordFirstRow = firstWork,
                    .failedPages = {(firstWork + works) / 40, -3},
                    .earlierFailedPages = {{"\xBF\xDA\xD5\xD6 x", 3}, {"kw", works}},
                    .failedRows = {{firstWork, 404}, {firstWork, kReasonNoCompany}},
                    .waitingPages = {{(firstWork + works) / 20 - 1, 2}, {-5, 0}},
                    .waitingRows = {{firstWork + works - 1, works % 4}},
                    .cursor = firstWork + works - 1,
                    .visitedRow = firstWork + works - 2,
                    .duplicates = firstCompany / 2,
                    .unreadable = 1,
                    .completed = works % 2 == 1,
                    .keywordQueue = {"\xD2\xBD\xC1\xC6", "x y", "kw " + std::to_string(works)},
                    .queuePosition = works % 3,
                    .exportedCompanies = firstCompany,
                    .workCountText = "works " + std::to_string(firstWork + works),
                    .companyCountText = "companies " + std::to_string(firstCompany + companies)};
    return change;
}

// A failure to open is recorded but the result, possibly null, is still returned. Callers that
// dereference it straight away depend on the open having worked.
std::unique_ptr<JournalStore> OpenStore(const std::filesystem::path& path) {
    std::error_code error;
    auto store = JournalStore::Open(path, error);
    EXPECT_FALSE(error) << error.message();
    return store;
}

// Opens a fresh store for every read, so what is compared came from the file itself. The store is
// destroyed on return, which lets the file go again; a held journal is refused to other openers.
// Any failure yields a default JournalContents, which then fails the caller's comparisons.
JournalContents ReadBack(const std::filesystem::path& path) {
    auto store = OpenStore(path);
    std::error_code error;
    std::optional<JournalContents> contents = store ? store->Read(error) : std::nullopt;
    EXPECT_FALSE(error) << error.message();
    return contents.value_or(JournalContents());
}

// Runs `sql` on the journal at `path` as another program would.
void Tamper(const std::filesystem::path& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // The path goes in as UTF-8, the encoding sqlite3_open expects for file names.
    const std::u8string name = path.u8string();
    ASSERT_EQ(sqlite3_open(reinterpret_cast<const char*>(name.c_str()), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << message;
    // sqlite3_free accepts a null pointer, so this runs whether or not an error message was set.
    sqlite3_free(message);
    // Closing releases the file before a JournalStore opens it again.
    sqlite3_close(db);
}

TEST(JournalStoreTest, WhatIsWrittenComesBackAfterReopening) {
    TempFolder folder;
    const auto path = folder.Path() / "journal.sqlite";
    // The first step writes work rows 0 to 19 and company 0; the second writes rows 20 to 39 and
    // companies 1 to 3.
    JournalChange first = Step(0, 20, 0, 1);
    JournalChange second = Step(20, 20, 1, 3);
    {
        // The store lives only inside this block, so the file is closed before its permissions are
        // checked and before it is read back.
        auto store = OpenStore(path);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->Write(first));
        EXPECT_FALSE(store->Write(second));
    }
    EXPECT_TRUE(testing::OnlyOwnerMayRead(path)) << "only the user reads the harvest";

    JournalContents contents = ReadBack(path);
    // Rows are appended at their first indices, so reading back must give both steps' rows in
    // order.
    JournalRows works = first.workRows;
    works.insert(works.end(), second.workRows.begin(), second.workRows.end());
    JournalRows companies = first.companies;
    companies.insert(companies.end(), second.companies.begin(), second.companies.end());
    EXPECT_EQ(contents.workRows, works);
    EXPECT_EQ(contents.companies, companies);
    // The state is replaced, not merged: only the second step's state remains.
    EXPECT_EQ(contents.state, second.state);

    // The companies alone written again from the first, as after a delete.
    JournalChange rewritten = Step(39, 0, 0, 2);
    rewritten.emptyCompaniesFirst = true;
    // The temporary store is destroyed at the end of this statement, so the file is free again for
    // ReadBack.
    EXPECT_FALSE(OpenStore(path)->Write(rewritten));
    contents = ReadBack(path);
    EXPECT_EQ(contents.workRows, works);
    EXPECT_EQ(contents.companies, rewritten.companies);
    EXPECT_EQ(contents.state, rewritten.state);

    // Emptied, then filled anew with a keyword that is empty but present.
    JournalChange cleared = Step(0, 1, 0, 0);
    // emptyFirst clears rows and companies before the single work row of Step(0, 1, 0, 0) is
    // written.
    cleared.emptyFirst = true;
    cleared.state.keyword = Text();
    cleared.state.visitedRow = -1;
    EXPECT_FALSE(OpenStore(path)->Write(cleared));
    contents = ReadBack(path);
    EXPECT_EQ(contents.workRows, cleared.workRows);
    EXPECT_TRUE(contents.companies.empty());
    EXPECT_EQ(contents.state, cleared.state);
    // The keyword is optional, so an empty but present keyword must stay distinguishable from no
    // keyword at all.
    ASSERT_TRUE(contents.state.keyword.has_value());

    JournalChange fresh;
    // remove returns false when there is nothing to remove, so this asserts that no log file
    // outlives the closed stores.
    EXPECT_FALSE(std::filesystem::remove(path.string() + "-wal")) << "a closed journal is one file";
    std::filesystem::remove(path);
    // With the file deleted, opening creates a new journal whose state equals a
    // default-constructed change's.
    EXPECT_EQ(ReadBack(path).state, fresh.state) << "a new journal holds the state before a search";
}

// A journal the previous version of the program left is read, its last
// page's rows standing in for the keyword's, and written on as this one's.
TEST(JournalStoreTest, JournalOfThePreviousVersionIsReadAndKept) {
    TempFolder folder;
    const auto path = folder.Path() / "journal.sqlite";
    testing::WriteFile(path.string(), "");
    // The tables are built by hand in the older layout, which has last_page_rows but no
    // keyword_first_row and none of the newer list columns.
    Tamper(path, R"(
        CREATE TABLE work_rows(row INTEGER PRIMARY KEY, title BLOB NOT NULL, address BLOB NOT NULL);
        CREATE TABLE companies(row INTEGER PRIMARY KEY, name BLOB NOT NULL, contact BLOB NOT NULL,
            telephone BLOB NOT NULL, mobile BLOB NOT NULL, fax BLOB NOT NULL, mail BLOB NOT NULL,
            address BLOB NOT NULL);
        CREATE TABLE harvest(id INTEGER PRIMARY KEY CHECK (id = 1), keyword BLOB,
            page_counter INTEGER NOT NULL, search_ended INTEGER NOT NULL,
            last_page_rows INTEGER NOT NULL, cursor INTEGER NOT NULL, visited_row INTEGER NOT NULL,
            exported_companies INTEGER NOT NULL, work_count_text BLOB NOT NULL,
            company_count_text BLOB NOT NULL);
        INSERT INTO work_rows VALUES (0, 'a', 'http://d.test/1.html'), (1, 'b', 'http://d.test/2.html'),
            (2, 'c', 'http://d.test/3.html');
        INSERT INTO companies VALUES (0, 'A', '', '', '', '', '', '');
        INSERT INTO harvest VALUES (1, 'kw', 2, 0, 2, 1, 0, 0, 'works 3', 'companies 1');
        PRAGMA user_version = 1;)");

    const JournalContents contents = ReadBack(path);
    EXPECT_EQ(contents.workRows.size(), 3u);
    EXPECT_EQ(contents.companies, (JournalRows{{"A", "", "", "", "", "", ""}}));
    // keywordFirstRow is derived as the 3 work rows minus last_page_rows 2, which gives 1. The
    // lists the old layout lacks come back empty.
    EXPECT_EQ(contents.state, (JournalState{.keyword = "kw",
                                            .pageCounter = 2,
                                            .keywordFirstRow = 1,
                                            .failedPages = {},
                                            .earlierFailedPages = {},
                                            .failedRows = {},
                                            .waitingPages = {},
                                            .waitingRows = {},
                                            .cursor = 1,
                                            .visitedRow = 0,
                                            .keywordQueue = {},
                                            .workCountText = "works 3",
                                            .companyCountText = "companies 1"}));
    // Writing after the read must succeed in this version's layout and read back exactly.
    JournalChange next = Step(3, 1, 1, 1);
    EXPECT_FALSE(OpenStore(path)->Write(next));
    EXPECT_EQ(ReadBack(path).state, next.state);
}

// A journal of the version before, which knew no pages waiting for a later
// try, no listing's keyword and no reason a company was not taken, is read
// with none of them.
TEST(JournalStoreTest, JournalOfTheVersionBeforeIsReadWithoutWhatItKnewNot) {
    TempFolder folder;
    const auto path = folder.Path() / "journal.sqlite";
    JournalChange change = Step(0, 30, 0, 4);
    EXPECT_FALSE(OpenStore(path)->Write(change));
    // Drops the columns a later layout added and puts failed_rows in the old form, with row
    // numbers but no reasons.
    Tamper(path, R"(
        ALTER TABLE harvest DROP COLUMN waiting_pages;
        ALTER TABLE harvest DROP COLUMN waiting_rows;
        ALTER TABLE harvest DROP COLUMN earlier_failed_pages;
        ALTER TABLE work_rows DROP COLUMN keyword;
        UPDATE harvest SET failed_rows = '0 7';
        PRAGMA user_version = 3;)");
    // The expectation is adjusted to match: the dropped lists are empty, and '0 7' becomes rows 0
    // and 7, each with kReasonUnknown.
    change.state.waitingPages.clear();
    change.state.waitingRows.clear();
    change.state.earlierFailedPages.clear();
    change.state.failedRows = {{0, kReasonUnknown}, {7, kReasonUnknown}};
    const JournalContents contents = ReadBack(path);
    EXPECT_EQ(contents.state, change.state);
    // Row 7 keeps its title and address, and its missing keyword comes back as an empty Text.
    EXPECT_EQ(contents.workRows[7], (std::vector<Text>{Listing(7)[0], Listing(7)[1], Text()}));
    JournalChange next = Step(30, 5, 4, 1);
    EXPECT_FALSE(OpenStore(path)->Write(next));
    EXPECT_EQ(ReadBack(path).state, next.state) << "written on as this version's";
}

// A write that cannot complete is undone whole: the journal holds the harvest
// as it was after the last step that was written.
TEST(JournalStoreTest, WriteThatFailsOnAFullDiskChangesNothing) {
    TempFolder folder;
    const auto path = folder.Path() / "journal.sqlite";
    auto store = OpenStore(path);
    ASSERT_TRUE(store);
    // The first step is written and synced before any limit is set, so there is a known state to
    // fall back to.
    ASSERT_FALSE(store->Write(Step(0, 20, 0, 0)));
    ASSERT_FALSE(store->Sync());

    // No file of this process may grow past 256 KiB from now on, as if the
    // disk were full.
    if (!testing::LimitFileSize(256 * 1024)) {
        GTEST_SKIP() << "this system limits no process's file size";
    }
    int written = 0;
    std::error_code error;
    // Each step adds 20 work rows and 10 companies; the cap of 1000 ends the loop even if the
    // limit is never reached, and written counts only the steps that succeeded.
    while (!error && written < 1000) {
        error = store->Write(Step(20 + written * 20, 20, written * 10, 10));
        if (!error) ++written;
    }
    // The limit is lifted before any ASSERT, because a failing ASSERT returns early and would
    // leave the limit on for the rest of the process.
    testing::LiftFileSizeLimit();
    ASSERT_TRUE(error) << "the limit was never reached";
    ASSERT_GT(written, 0);
    // The failure must arrive as a system error in the generic category.
    EXPECT_EQ(error.category(), std::generic_category()) << error.message();
    store.reset();

    const JournalContents contents = ReadBack(path);
    // Step i was Step(20 + 20i, 20, 10i, 10). For example, with written = 3 the journal holds 20 +
    // 60 = 80 rows and 30 companies, and the state of Step(60, 20, 20, 10).
    EXPECT_EQ(contents.workRows.size(), static_cast<std::size_t>(20 + written * 20));
    EXPECT_EQ(contents.companies.size(), static_cast<std::size_t>(written * 10));
    EXPECT_EQ(contents.state, Step(20 + (written - 1) * 20, 20, (written - 1) * 10, 10).state);
}

TEST(JournalStoreTest, JournalHeldByARunningCopyIsInUse) {
    TempFolder folder;
    const auto path = folder.Path() / "journal.sqlite";
    // Writes and closes, so the journal exists before it is held.
    ASSERT_FALSE(OpenStore(path)->Write(Step(0, 20, 0, 1)));
    // Held from the moment it is opened, before anything is read or written.
    auto first = OpenStore(path);
    std::error_code error;
    // The refusal may come from Open itself or from the later Read. Either way the error must be
    // InUse and no contents may come back.
    auto second = JournalStore::Open(path, error);
    std::optional<JournalContents> contents;
    if (second) contents = second->Read(error);
    EXPECT_EQ(error, JournalFault::InUse) << error.message();
    EXPECT_FALSE(contents);
}

struct UnusableCase {
    const char* name;
    // Spoils the journal at `path`, which holds 3 work rows and 2 companies.
    std::function<void(const std::filesystem::path& path)> spoil;
    JournalFault fault;
};

class UnusableJournalTest : public ::testing::TestWithParam<UnusableCase> {};

TEST_P(UnusableJournalTest, IsRefusedWithItsReason) {
    TempFolder folder;
    const auto path = folder.Path() / "journal.sqlite";
    {
        auto store = OpenStore(path);
        JournalChange change = Step(0, 3, 0, 2);
        // A cursor of 2 lies within the 3 rows, so this first write is valid.
        change.state.cursor = 2;
        ASSERT_FALSE(store->Write(change));
        // Rows enough to span many pages, so that a cut loses some.
        JournalChange more = Step(3, 2000, 2, 0);
        ASSERT_FALSE(store->Write(more));
    }
    GetParam().spoil(path);
    std::error_code error;
    auto store = JournalStore::Open(path, error);
    std::optional<JournalContents> contents;
    if (store) contents = store->Read(error);
    EXPECT_EQ(error, GetParam().fault) << error.message();
    EXPECT_FALSE(contents);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableJournalTest,
    ::testing::Values(
        UnusableCase{
            "not_a_database",
            [](const auto& path) { testing::WriteFile(path.string(), std::string(8192, 'x')); },
            JournalFault::Damaged},
        UnusableCase{"cut_short",
                     [](const auto& path) {
                         // Halving a file of 2003 rows removes pages that hold data.
                         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
                     },
                     JournalFault::Damaged},
        UnusableCase{"another_programs_database",
                     [](const auto& path) {
                         // Deleting first makes Tamper create a fresh database that holds only an
                         // unrelated table.
                         std::filesystem::remove(path);
                         Tamper(path, "CREATE TABLE contacts(name TEXT)");
                     },
                     JournalFault::Damaged},
        UnusableCase{"another_version",
                     [](const auto& path) { Tamper(path, "PRAGMA user_version = 5"); },
                     JournalFault::OtherVersion},
        UnusableCase{"table_missing",
                     [](const auto& path) { Tamper(path, "DROP TABLE companies"); },
                     JournalFault::Damaged},
        UnusableCase{"fails_sqlites_check",
                     [](const auto& path) {
                         // The header's count of free pages, which reading passes over.
                         std::string bytes = testing::ReadFile(path.string());
                         // The file stays openable and readable, so only the check that Read runs
                         // can find this.
                         bytes[39] = 5;
                         testing::WriteFile(path.string(), bytes);
                     },
                     JournalFault::Damaged},
        UnusableCase{"harvest_row_missing",
                     [](const auto& path) { Tamper(path, "DELETE FROM harvest"); },
                     JournalFault::Damaged},
        UnusableCase{
            "failed_row_past_the_rows",
            [](const auto& path) { Tamper(path, "UPDATE harvest SET failed_rows = '1 9999'"); },
            JournalFault::Damaged},
        UnusableCase{"waiting_row_past_the_rows",
                     [](const auto& path) {
                         // Entries take the form row:tries, and row 9999 lies past the 2003 rows.
                         Tamper(path, "UPDATE harvest SET waiting_rows = '1:0 9999:2'");
                     },
                     JournalFault::Damaged},
        UnusableCase{
            "waiting_page_without_its_tries",
            [](const auto& path) { Tamper(path, "UPDATE harvest SET waiting_pages = '4:1 5'"); },
            JournalFault::Damaged},
        UnusableCase{
            "reason_not_a_number",
            [](const auto& path) { Tamper(path, "UPDATE harvest SET failed_rows = '1:x'"); },
            JournalFault::Damaged},
        UnusableCase{
            "failed_pages_not_numbers",
            [](const auto& path) { Tamper(path, "UPDATE harvest SET failed_pages = '4 x'"); },
            JournalFault::Damaged},
        UnusableCase{"cursor_past_the_rows",
                     [](const auto& path) { Tamper(path, "UPDATE harvest SET cursor = 5000"); },
                     JournalFault::Damaged},
        UnusableCase{"queue_position_past_the_queue",
                     [](const auto& path) {
                         // The queue holds two entries, a and b, joined by a newline byte, so
                         // position 2 lies past the last index, 1.
                         Tamper(path,
                                "UPDATE harvest SET keyword_queue = 'a' || x'0a' || 'b', "
                                "queue_position = 2");
                     },
                     JournalFault::Damaged},
        UnusableCase{
            "more_exported_than_listed",
            [](const auto& path) { Tamper(path, "UPDATE harvest SET exported_companies = 3"); },
            JournalFault::Damaged}),
    testing::CaseName());

// Rows missing between others are left out and counted; the rows after them
// move up, and the positions in the state with them.
TEST(JournalStoreTest, RowsMissingAreLeftOutAndCounted) {
    TempFolder folder;
    const auto path = folder.Path() / "journal.sqlite";
    // Step(0, 6, 0, 4) writes rows 0 to 5 and companies 0 to 3.
    JournalChange written = Step(0, 6, 0, 4);
    written.state.keywordFirstRow = 2;
    written.state.cursor = 3;
    written.state.visitedRow = 1;
    written.state.failedRows = {{1, 500}, {5, kReasonNoCompany}};
    written.state.waitingRows = {{3, 1}, {5, 2}};
    written.state.exportedCompanies = 3;
    ASSERT_FALSE(OpenStore(path)->Write(written));
    // Rows 1 and 3 and company 0 go, so lostRows is 2 + 1 = 3, and the rows kept are 0, 2, 4 and
    // 5.
    Tamper(path, "DELETE FROM work_rows WHERE row IN (1, 3); DELETE FROM companies WHERE row = 0");

    const JournalContents contents = ReadBack(path);
    EXPECT_EQ(contents.lostRows, 3);
    EXPECT_EQ(contents.workRows, (JournalRows{Listing(0), Listing(2), Listing(4), Listing(5)}));
    EXPECT_EQ(contents.companies, (JournalRows{Company(1), Company(2), Company(3)}));
    EXPECT_EQ(contents.state.keywordFirstRow, 1);
    // A position on a lost row moves to the kept row before it. Cursor 3 moves to row 2's new
    // index, 1, and visitedRow 1 moves to row 0's index, 0. keywordFirstRow 2 has one lost row
    // before it and becomes 1.
    EXPECT_EQ(contents.state.cursor, 1);
    EXPECT_EQ(contents.state.visitedRow, 0) << "the walk still takes the row after a lost one";
    EXPECT_EQ(contents.state.failedRows, (std::vector<NotTakenRow>{{3, kReasonNoCompany}}))
        << "a lost failed row is not taken";
    EXPECT_EQ(contents.state.waitingRows, (std::vector<WaitingPage>{{3, 2}}))
        << "nor a lost waiting one";
    // Company 0 was among the first 3 exported, so the exported count drops by one, to 2.
    EXPECT_EQ(contents.state.exportedCompanies, 2);
}

// A journal is refused without a byte of it or of its log changed: what a
// killed copy left is there whole for whoever looks into it.
TEST(JournalStoreTest, RefusedJournalIsLeftAsItWas) {
    TempFolder running;
    TempFolder left;
    const auto path = running.Path() / "journal.sqlite";
    const auto copy = left.Path() / "journal.sqlite";
    auto store = OpenStore(path);
    ASSERT_FALSE(store->Write(Step(0, 20, 0, 1)));
    JournalChange contradicting = Step(20, 20, 1, 1);
    // Cursor 5000 lies past the 40 rows, so the journal contradicts itself.
    contradicting.state.cursor = 5000;
    ASSERT_FALSE(store->Write(contradicting));
    // What a kill at this moment leaves: the file and its log.
    for (const char* ending : {"", "-wal"}) {
        // Copied while the store is still open, so the log has not yet been folded into the file.
        std::filesystem::copy_file(path.string() + ending, copy.string() + ending);
    }
    const std::string file = testing::ReadFile(copy.string());
    const std::string log = testing::ReadFile(copy.string() + "-wal");
    // Without a non-empty log, the byte comparison of the log below would prove nothing.
    ASSERT_FALSE(log.empty());

    std::error_code error;
    auto refused = JournalStore::Open(copy, error);
    // Opening must succeed; the refusal is expected from Read.
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->Read(error));
    EXPECT_EQ(error, JournalFault::Damaged);
    // The refused store is closed before the bytes are compared, so even closing must leave the
    // file and its log unchanged.
    refused.reset();
    EXPECT_EQ(testing::ReadFile(copy.string()), file);
    EXPECT_EQ(testing::ReadFile(copy.string() + "-wal"), log);
}

TEST(JournalStoreTest, MovedAsideWithItsLogUnderAFreeName) {
    TempFolder folder;
    const auto path = folder.Path() / "journal.sqlite";
    // Each round writes the file and its two companions with contents that tell the rounds apart.
    // The second move finds the first name taken and gets "-2" appended.
    for (int round = 1; round <= 2; ++round) {
        for (const char* ending : {"", "-wal", "-shm"})
            testing::WriteFile(path.string() + ending, std::to_string(round) + ending);
        std::error_code error;
        const auto aside = MoveJournalAside(path, "damaged-20261213-101500", error);
        ASSERT_FALSE(error) << error.message();
        const std::string expected =
            path.string() + ".damaged-20261213-101500" + (round == 1 ? "" : "-2");
        EXPECT_EQ(aside.string(), expected);
        EXPECT_EQ(testing::ReadFile(expected), std::to_string(round));
        EXPECT_EQ(testing::ReadFile(expected + "-wal"), std::to_string(round) + "-wal");
    }
    // Four entries are the two moved files and their two moved logs, so the -shm file is kept
    // under no name.
    EXPECT_EQ(folder.EntryCount(), 4u) << "the index goes; nothing stays under the journal's name";
}

}  // namespace
}  // namespace lodexa
