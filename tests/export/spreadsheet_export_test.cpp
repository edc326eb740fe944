/*
 * Drives the .xls export end to end through RunExport, with scripted dialogs answering and
 * BiffCells reading the written cells back as a table. The tests cover the save dialog's filter,
 * suffix and folder, and the empty-list question. They also cover cancel and the path remembered
 * between exports of different types. The rest check a failing write that keeps the old file,
 * refusal of a second export while one runs, and rows past the format's limit.
 */
#include "export/spreadsheet_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "export/text_export.h"
#include "platform/gbk.h"
#include "platform/program_folder.h"
#include "tests/export/biff_cells.h"
#include "tests/export/company_list.h"
#include "tests/export/run_export.h"
#include "tests/support/failing_file.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

using testing::AppendItem;
using testing::BiffCells;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

class SpreadsheetExportTest : public ::testing::Test {
protected:
    void ExportXls(const OpenOutputFile& openFile = OpenReplacingFile) {
        testing::RunExport(ExportFormat::Xls, list, dialog, dialogs, openFile);
    }
    void ExportText() { testing::RunExport(ExportFormat::PlainText, list, dialog, dialogs); }

    // Builds the expected table: the titles row, then each item padded with empty cells to seven
    // columns, so {"B"} becomes B followed by six empty cells.
    CellTable Expected(std::initializer_list<std::vector<Text>> items) {
        CellTable table{testing::CompanyTitles()};
        for (const auto& item : items) {
            table.push_back(item);
            table.back().resize(7);
        }
        return table;
    }

    TempFolder folder;
    ReportList list{testing::CompanyTitles()};
    testing::ScriptedDialogs dialogs;
    // Declared after dialogs, which it refers to, so dialogs is constructed first.
    SaveDialog dialog{dialogs};
};

TEST_F(SpreadsheetExportTest, AsksForAnXlsFileAndWritesTitlesThenItems) {
    AppendItem(list, {Gbk(u"杭州公司"), Gbk(u"王"), "0571", "", "", "a@qq.com", Gbk(u"杭州")});
    AppendItem(list, {"B"});
    std::string path = folder.File("list.xls");
    dialogs.SetNextFileName(path);
    ExportXls();

    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    const SaveFileRequest& asked = dialogs.saveRequests[0];
    EXPECT_EQ(asked.filter, Gbk(u"文本文档（*.xls）|*.xls"));
    EXPECT_EQ(asked.defaultSuffix, "xls");
    EXPECT_EQ(asked.initialFolder, ProgramFolder());
    EXPECT_EQ(BiffCells(ReadFile(path)),
              Expected({{Gbk(u"杭州公司"), Gbk(u"王"), "0571", "", "", "a@qq.com", Gbk(u"杭州")},
                        {"B"}}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(SpreadsheetExportTest, EmptyListGivesTheTitleRow) {
    std::string path = folder.File("list.xls");
    // An empty list first asks whether to export anyway; Yes lets the save dialog open.
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    dialogs.SetNextFileName(path);
    ExportXls();
    EXPECT_EQ(BiffCells(ReadFile(path)), Expected({}));
}

TEST_F(SpreadsheetExportTest, CancelLeavesTheFilesAlone) {
    AppendItem(list, {"A"});
    std::string path = folder.File("list.xls");
    WriteFile(path, "old");
    dialogs.SetNextCancel();
    ExportXls();
    EXPECT_EQ(ReadFile(path), "old");
    // Only the old file remains: cancel creates no partial file.
    EXPECT_EQ(folder.EntryCount(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The path confirmed last comes back in every export's dialog, its extension
// made the export's own, so Enter never puts one export's bytes into another's file.
TEST_F(SpreadsheetExportTest, EveryExportOffersTheLastConfirmedPathAsItsOwnType) {
    AppendItem(list, {"A"});
    std::string text = folder.File("a.txt");
    std::string sheet = folder.File("b.xls");
    std::string other = folder.File("c.csv");
    dialogs.SetNextFileName(text);
    ExportText();
    dialogs.SetNextCancel();
    ExportXls();
    dialogs.SetNextCancel();
    ExportText();
    dialogs.SetNextFileName(sheet);
    ExportXls();
    dialogs.SetNextCancel();
    ExportText();
    dialogs.SetNextFileName(other);
    ExportText();
    dialogs.SetNextCancel();
    ExportXls();

    // Seven exports, each opening the dialog once, the cancelled ones included.
    ASSERT_EQ(dialogs.saveRequests.size(), 7u);
    EXPECT_EQ(dialogs.saveRequests[0].fileName, "");
    // The remembered a.txt comes back to the .xls export as a.xls.
    EXPECT_EQ(dialogs.saveRequests[1].fileName, folder.File("a.xls"));
    EXPECT_EQ(dialogs.saveRequests[2].fileName, text) << "a cancel keeps the remembered path";
    // The confirmed b.xls is offered to the text export as b.txt.
    EXPECT_EQ(dialogs.saveRequests[4].fileName, folder.File("b.txt"));
    // c.csv has no export's extension, so the .xls export is offered it unchanged.
    EXPECT_EQ(dialogs.saveRequests[6].fileName, other) << "a name of no export's type is kept";
}

TEST_F(SpreadsheetExportTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    AppendItem(list, {"A", "B"});
    std::string path = folder.File("list.xls");
    WriteFile(path, "old");
    dialogs.SetNextFileName(path);
    // The opened file fails once 100 bytes are written, partway through the stream.
    ExportXls(testing::FailingAfter(100));

    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(folder.EntryCount(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(TextContains(dialogs.messages[0].text, path));
}

// One export at a time: while one is written, another is refused with a word
// to the user, before any question or dialog.
TEST_F(SpreadsheetExportTest, NoSecondExportStartsWhileOneRuns) {
    AppendItem(list, {"A"});
    // anotherRuns is true, so Begin refuses and RunExport returns nullopt.
    EXPECT_FALSE(
        testing::RunExport(ExportFormat::Xls, list, dialog, dialogs, OpenReplacingFile, true));
    EXPECT_TRUE(dialogs.saveRequests.empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"上一次导出尚未完成，请稍候再试。"));
}

// An .xls file numbers rows in 16 bits: the title row and 65,535 companies.
TEST_F(SpreadsheetExportTest, CompaniesPastTheFormatsRowsAreLeftOutAndCounted) {
    for (int i = 0; i < kMaxSpreadsheetItems + 2; ++i)
        AppendItem(list, {DecimalText(i)});
    std::string path = folder.File("list.xls");
    dialogs.SetNextFileName(path);
    ExportXls();

    CellTable cells = BiffCells(ReadFile(path));
    // With 65,537 items, the title row plus the first 65,535 items make 65,536 rows, and 2 items
    // are left out, as the message says.
    ASSERT_EQ(cells.size(), 65536u);
    // Items are numbered from 0, so the last one kept is kMaxSpreadsheetItems - 1.
    EXPECT_EQ(cells.back()[0], DecimalText(kMaxSpreadsheetItems - 1));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              Gbk(u"Excel 表最多容纳 65535 家公司：已保存前 65535 家，其余 2 家未保存。\r\n"
                  u"全部名录请用“导出名录到TXT文档”导出。"));
}

}  // namespace
}  // namespace lodexa
