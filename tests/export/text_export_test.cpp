/*
 * Checks ListAsText against a table of cases, then the plain-text export through RunExport. The
 * export tests cover the save dialog it asks for and the question before exporting an empty list.
 * They also cover cancel, and a failed write that keeps the old file and reports its path and
 * reason.
 */
#include "export/text_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gbk.h"
#include "platform/program_folder.h"
#include "tests/export/company_list.h"
#include "tests/export/run_export.h"
#include "tests/support/case_name.h"
#include "tests/support/chinese_reason.h"
#include "tests/support/failing_file.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

using testing::AppendItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

struct TextCase {
    const char* name;
    std::vector<std::vector<Text>> items;
    int columnCount;
    Text separator;
    std::string expected;

    // Lets gtest print a case by its name alone, not by dumping its fields.
    friend void PrintTo(const TextCase& row, std::ostream* out) { *out << row.name; }
};

class ListAsTextTest : public ::testing::TestWithParam<TextCase> {};

// Each line joins the first columnCount cells with the separator and ends in CR LF. Missing cells
// count as empty and cells past the count are dropped. In SevenCells, A, B, four empty cells and G
// give six separators: A----B, then twenty dashes, then G.
TEST_P(ListAsTextTest, JoinsCellsAndEndsEveryLine) {
    ReportList list(testing::CompanyTitles());
    for (const auto& item : GetParam().items)
        AppendItem(list, item);
    EXPECT_EQ(
        ListAsText(CopyOfList(list, list.RowCount()), GetParam().columnCount, GetParam().separator),
        GetParam().expected);
}

// Company text as GBK bytes, which reach the file unchanged.
const Text kCompany = Gbk(u"公司");

INSTANTIATE_TEST_SUITE_P(
    Lists, ListAsTextTest,
    ::testing::Values(
        TextCase{"EmptyList", {}, 7, "----", ""},
        TextCase{"SevenCells",
                 {{"A", "B", "", "", "", "", "G"}},
                 7,
                 "----",
                 "A----B--------------------G\r\n"},
        TextCase{"AllCellsEmpty", {{}}, 7, "----", std::string(24, '-') + "\r\n"},
        TextCase{"GbkBytesAndEveryLineEnded",
                 {{kCompany, "1"}, {"x", kCompany}},
                 7,
                 "----",
                 kCompany + "----1--------------------\r\nx----" + kCompany +
                     "--------------------\r\n"},
        TextCase{
            "CellsWrittenUnchanged", {{"a----b", "c\r\nd"}}, 2, "----", "a----b----c\r\nd\r\n"},
        TextCase{
            "LeadingColumnsAndOwnSeparator", {{"a", "b", "c"}, {"d"}}, 2, "|", "a|b\r\nd|\r\n"},
        TextCase{"NoColumnsGiveEmptyLines", {{"a"}, {"b"}}, 0, "----", "\r\n\r\n"}),
    testing::CaseName());

class TextExportTest : public ::testing::Test {
protected:
    void Export(const OpenOutputFile& openFile = OpenReplacingFile) {
        testing::RunExport(ExportFormat::PlainText, list, dialog, dialogs, openFile);
    }

    TempFolder folder;
    ReportList list{testing::CompanyTitles()};
    testing::ScriptedDialogs dialogs;
    SaveDialog dialog{dialogs};
};

TEST_F(TextExportTest, AsksForATextFileAndWritesTheList) {
    AppendItem(list, {kCompany, "B", "", "", "", "", "G"});
    std::string path = folder.File("list.txt");
    dialogs.SetNextFileName(path);
    Export();

    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    const SaveFileRequest& asked = dialogs.saveRequests[0];
    EXPECT_EQ(asked.filter, Gbk(u"文本文档（*.txt）|*.txt"));
    EXPECT_EQ(asked.defaultSuffix, "txt");
    EXPECT_EQ(asked.initialFolder, ProgramFolder());
    // No path is remembered yet, so the dialog opens with no file name.
    EXPECT_EQ(asked.fileName, "");
    EXPECT_EQ(ReadFile(path), kCompany + "----B--------------------G\r\n");
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(TextExportTest, EmptyListEmptiesTheChosenFileOnlyIfTheUserWants) {
    std::string path = folder.File("list.txt");
    WriteFile(path, "old companies");
    // Answering No to the empty-list question must stop before the save dialog.
    dialogs.SetNextAnswer(MessageAnswer::No);
    Export();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"名录中还没有公司，仍要导出吗？"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(dialogs.saveRequests.empty()) << "no dialog after No";
    EXPECT_EQ(ReadFile(path), "old companies");

    dialogs.SetNextAnswer(MessageAnswer::Yes);
    dialogs.SetNextFileName(path);
    Export();
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    // Yes plus a chosen file gives an empty file, since the list has no lines.
    EXPECT_EQ(ReadFile(path), "");
}

TEST_F(TextExportTest, CancelWritesAndShowsNothing) {
    AppendItem(list, {"A"});
    dialogs.SetNextCancel();
    Export();
    EXPECT_EQ(folder.EntryCount(), 0u);
    EXPECT_TRUE(dialogs.messages.empty());
    // Cancel leaves no path remembered in the dialog.
    EXPECT_EQ(dialog.FileName(), "");
}

TEST_F(TextExportTest, FailedWriteIsReportedAndKeepsTheOldFile) {
    testing::QtChinese chinese;
    AppendItem(list, {"A", "B"});
    std::string path = folder.File("list.txt");
    WriteFile(path, "old companies");
    dialogs.SetNextFileName(path);
    // The single line is longer than 3 bytes, so the write fails partway through.
    Export(testing::FailingAfter(3));

    EXPECT_EQ(ReadFile(path), "old companies");
    EXPECT_EQ(folder.EntryCount(), 1u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const MessageRequest& shown = dialogs.messages[0];
    EXPECT_EQ(shown.icon, MessageIcon::Stop);
    EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    EXPECT_TRUE(TextContains(shown.text, path));
    // The message also holds the reason line the helper builds for no space on device.
    EXPECT_TRUE(TextContains(
        shown.text, testing::ReasonLine(std::errc::no_space_on_device, "No space left on device")));
}

}  // namespace
}  // namespace lodexa
