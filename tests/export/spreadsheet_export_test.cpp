#include "export/spreadsheet_export.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>
#include <string>

#include "export/text_export.h"
#include "platform/gbk.h"
#include "platform/program_folder.h"
#include "tests/export/biff_cells.h"
#include "tests/export/company_list.h"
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
        SaveListAsXls(list, dialog, dialogs, openFile);
    }
    void ExportText() { SaveListAsText(list, dialog, dialogs, std::nullopt, ""); }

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

    ASSERT_EQ(dialogs.saveRequests.size(), 7u);
    EXPECT_EQ(dialogs.saveRequests[0].fileName, "");
    EXPECT_EQ(dialogs.saveRequests[1].fileName, folder.File("a.xls"));
    EXPECT_EQ(dialogs.saveRequests[2].fileName, text) << "a cancel keeps the remembered path";
    EXPECT_EQ(dialogs.saveRequests[4].fileName, folder.File("b.txt"));
    EXPECT_EQ(dialogs.saveRequests[6].fileName, other) << "a name of no export's type is kept";
}

TEST_F(SpreadsheetExportTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    AppendItem(list, {"A", "B"});
    std::string path = folder.File("list.xls");
    WriteFile(path, "old");
    dialogs.SetNextFileName(path);
    ExportXls(testing::FailingAfter(100));

    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(folder.EntryCount(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(TextContains(dialogs.messages[0].text, path));
}

// Events run from the first copied cell on; what they do to the list shows in
// the file.
TEST_F(SpreadsheetExportTest, ItemsAppendedDuringTheCopyAreSaved) {
    AppendItem(list, {"first"});
    QTimer::singleShot(0, [this] {
        for (const char* name : {"second", "third", "fourth"})
            AppendItem(list, {name});
    });
    std::string path = folder.File("list.xls");
    dialogs.SetNextFileName(path);
    ExportXls();
    EXPECT_EQ(list.RowCount(), 4) << "the appending event ran";
    EXPECT_EQ(BiffCells(ReadFile(path)), Expected({{"first"}, {"second"}, {"third"}, {"fourth"}}));
}

TEST_F(SpreadsheetExportTest, ListClearedDuringTheCopyLeavesNoEmptyRows) {
    AppendItem(list, {"first"});
    AppendItem(list, {"second"});
    QTimer::singleShot(0, [this] { list.DeleteAllRows(); });
    std::string path = folder.File("list.xls");
    dialogs.SetNextFileName(path);
    ExportXls();
    EXPECT_EQ(BiffCells(ReadFile(path)), Expected({}));
}

TEST_F(SpreadsheetExportTest, NoSecondExportStartsWhileOneRuns) {
    AppendItem(list, {"A"});
    QTimer::singleShot(0, [this] {
        ExportText();
        ExportXls();
    });
    std::string path = folder.File("list.xls");
    dialogs.SetNextFileName(path);
    ExportXls();

    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"上一次导出尚未完成，请稍候再试。"));
    EXPECT_EQ(BiffCells(ReadFile(path)), Expected({{"A"}}));

    dialogs.SetNextFileName(folder.File("again.txt"));
    ExportText();
    EXPECT_EQ(ReadFile(folder.File("again.txt")), "A------------------------\r\n")
        << "the finished export let the next one start";
}

TEST_F(SpreadsheetExportTest, SaveWritesBesideTheTargetWhileTheWindowRuns) {
    std::string path = folder.File("list.xls");
    WriteFile(path, "old");
    XlsWriter writer;
    writer.SetRowCount(1);
    writer.SetColumnCount(1);
    std::string seen;
    std::size_t entries = 0;
    QTimer::singleShot(0, [&] {
        seen = ReadFile(path);
        entries = folder.EntryCount();
    });
    ASSERT_FALSE(writer.Save(path));
    EXPECT_EQ(seen, "old") << "the old file is whole while the new one is written";
    EXPECT_EQ(entries, 2u);
    EXPECT_EQ(ReadFile(path).size(), 26u);
}

// An .xls file numbers rows in 16 bits: the title row and 65,535 companies.
TEST_F(SpreadsheetExportTest, CompaniesPastTheFormatsRowsAreLeftOutAndCounted) {
    for (int i = 0; i < kMaxSpreadsheetItems + 2; ++i)
        AppendItem(list, {DecimalText(i)});
    std::string path = folder.File("list.xls");
    dialogs.SetNextFileName(path);
    ExportXls();

    CellTable cells = BiffCells(ReadFile(path));
    ASSERT_EQ(cells.size(), 65536u);
    EXPECT_EQ(cells.back()[0], DecimalText(kMaxSpreadsheetItems - 1));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              Gbk(u"Excel 表最多容纳 65535 条公司：已保存前 65535 条，其余 2 条未保存。\r\n"
                  u"全部名录请用“导出名录到TXT文档”导出。"));
}

}  // namespace
}  // namespace lodexa
