// Changes packed one after another into the writer's buffer come out whole and
// in order, whatever the texts hold.

#include "journal/journal_packing.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace lodexa {
namespace {

// Packs two changes into one buffer, then unpacks them in turn from a view that each UnpackChange
// moves past what it read.
TEST(JournalPackingTest, ChangesComeOutAsTheyWerePacked) {
    ReportList work({"title", "address"});
    ReportList companies({"0", "1", "2", "3", "4", "5", "6"});
    StatusTexts status;
    // The texts hold high bytes, a lone carriage return and empty cells, so they must come back
    // byte for byte.
    work.AppendRows({{"\xB9\xAB\xCB\xBE", "http://d.test/1.html"}, {"", "\r"}});
    companies.AppendRows({{"\x80\xFF name", "", "", "", "", "", "\xD5\xE3\xBD\xAD"}});
    status.SetStatusText(StatusPart::CompanyCount, "companies 1");
    KeywordQueue queue;
    // Set takes the keywords and the queue position, which come back as keywordQueue and
    // queuePosition.
    queue.Set({"\xD2\xBD\xC1\xC6", "kw"}, 1);
    const KeywordQueue noQueue;

    std::string bytes;
    // emptyFirst is left unset and comes back false. The search, companyWalk, status and queue
    // fields land in one JournalState, some under new names, such as ended as searchEnded and
    // notTaken as failedRows.
    PackChange({.emptyCompaniesFirst = true,
                .workList = work,
                .firstWorkRow = 1,
                .companyList = companies,
                .firstCompany = 0,
                .search = {.keyword = Text(),
                           .pageCounter = 7,
                           .ended = true,
                           .keywordFirstRow = 1,
                           .failedPages = {3, -2},
                           .earlierFailedPages = {{"\xBF\xDA\xD5\xD6", 4}, {"", 1}},
                           .waitingPages = {{5, 2}, {6, 0}}},
                .companyWalk = {.cursor = 1,
                                .visitedRow = 0,
                                .notTaken = {{0, 404}, {1, kReasonNoCompany}},
                                .waitingRows = {{1, 3}},
                                .duplicates = 4,
                                .unreadable = 5},
                .completed = true,
                .exportedCompanies = 1,
                .status = status,
                .queue = queue},
               bytes);
    // firstWorkRow 2 and firstCompany 1 equal the list sizes, so this change carries no rows, and
    // the empty search and walk unpack as defaults.
    PackChange({.emptyFirst = true,
                .workList = work,
                .firstWorkRow = 2,
                .companyList = companies,
                .firstCompany = 1,
                .search = {},
                .companyWalk = {},
                .exportedCompanies = 0,
                .status = status,
                .queue = noQueue},
               bytes);

    std::string_view rest = bytes;
    const JournalChange first = UnpackChange(rest);
    EXPECT_FALSE(first.emptyFirst);
    EXPECT_TRUE(first.emptyCompaniesFirst);
    EXPECT_EQ(first.firstWorkRow, 1);
    // Only rows from firstWorkRow on are packed, so work's first row is missing.
    EXPECT_EQ(first.workRows, (JournalRows{{"", "\r"}}));
    EXPECT_EQ(first.firstCompany, 0);
    EXPECT_EQ(first.companies,
              (JournalRows{{"\x80\xFF name", "", "", "", "", "", "\xD5\xE3\xBD\xAD"}}));
    // workCountText comes back empty because only the company count text was set on status.
    EXPECT_EQ(first.state, (JournalState{.keyword = Text(),
                                         .pageCounter = 7,
                                         .searchEnded = true,
                                         .keywordFirstRow = 1,
                                         .failedPages = {3, -2},
                                         .earlierFailedPages = {{"\xBF\xDA\xD5\xD6", 4}, {"", 1}},
                                         .failedRows = {{0, 404}, {1, kReasonNoCompany}},
                                         .waitingPages = {{5, 2}, {6, 0}},
                                         .waitingRows = {{1, 3}},
                                         .cursor = 1,
                                         .visitedRow = 0,
                                         .duplicates = 4,
                                         .unreadable = 5,
                                         .completed = true,
                                         .keywordQueue = {"\xD2\xBD\xC1\xC6", "kw"},
                                         .queuePosition = 1,
                                         .exportedCompanies = 1,
                                         .workCountText = "",
                                         .companyCountText = "companies 1"}));

    const JournalChange second = UnpackChange(rest);
    EXPECT_TRUE(second.emptyFirst);
    EXPECT_FALSE(second.emptyCompaniesFirst);
    EXPECT_EQ(second.firstWorkRow, 2);
    EXPECT_TRUE(second.workRows.empty());
    EXPECT_TRUE(second.companies.empty());
    EXPECT_FALSE(second.state.keyword) << "no keyword is not an empty one";
    // An empty companyWalk unpacks with cursor -1, not 0.
    EXPECT_EQ(second.state.cursor, -1);
    EXPECT_TRUE(second.state.failedPages.empty());
    EXPECT_FALSE(second.state.completed);
    EXPECT_TRUE(second.state.keywordQueue.empty());
    // Nothing is left over: each UnpackChange read exactly the bytes its PackChange wrote.
    EXPECT_TRUE(rest.empty());
}

}  // namespace
}  // namespace lodexa
