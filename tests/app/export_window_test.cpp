// The export commands as the user reaches them: the company list's
// context menu on the real window, the save dialog answered by the test.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <string>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/status_bar.h"
#include "platform/gbk.h"
#include "tests/export/biff_cells.h"
#include "tests/export/company_list.h"
#include "tests/support/case_name.h"
#include "tests/support/chinese_reason.h"
#include "tests/support/free_port.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_controls.h"

namespace lodexa {
namespace {

using testing::ReadFile;
using testing::TempFolder;

// Builds the real MainWindow from `dialogs`; `folder` and `dialogs` are declared first, so they
// are constructed before the window and destroyed after it.
class ExportWindowTest : public ::testing::Test {
protected:
    ExportWindowTest() : window(dialogs, Environment()) {}

    static StartupEnvironment Environment() {
        StartupEnvironment environment;
        environment.guardPort = testing::FreePort();
        return environment;
    }

    void Choose(std::u16string_view item) { testing::Choose(window, item); }

    QString Note() { return window.findChild<StatusBar*>(Q(u"状态条1"))->Note(); }

    TempFolder folder;
    testing::ScriptedDialogs dialogs;
    MainWindow window;
};

TEST_F(ExportWindowTest, EachCommandWritesTheCompanyList) {
    // One company row; the work-list row checks that only the company list is exported.
    testing::AppendItem(window.CompanyList(), {Gbk(u"杭州公司"), "", "0571"});
    testing::AppendItem(window.WorkList(), {"not exported"});
    std::string text = folder.File("list.txt");
    std::string sheet = folder.File("list.xls");
    std::string workbook = folder.File("list.xlsx");

    // Set before the exports so the check after them shows that exporting leaves this status part
    // alone.
    window.Status().SetStatusText(1, Gbk(u"名录搜索结果：1条"));
    dialogs.SetNextFileName(text);
    Choose(u"导出名录到TXT文档");
    // The one row becomes a single CRLF-terminated line: the name, then the 0571 field set off and
    // followed by runs of dashes.
    EXPECT_EQ(ReadFile(text), Gbk(u"杭州公司") + "--------0571----------------\r\n");
    EXPECT_EQ(Note(), Q(u"已导出 1 条公司到 ") + QString::fromStdString(text));

    dialogs.SetNextFileName(sheet);
    Choose(u"导出名录到Excel表");
    // A title row, then the company row padded with empty cells to seven columns.
    CellTable expected{testing::CompanyTitles(), {Gbk(u"杭州公司"), "", "0571", "", "", "", ""}};
    EXPECT_EQ(testing::BiffCells(ReadFile(sheet)), expected);
    EXPECT_EQ(Note(), Q(u"已导出 1 条公司到 ") + QString::fromStdString(sheet));

    dialogs.SetNextFileName(workbook);
    Choose(u"导出名录到Excel表(xlsx)");
    // Only the zip signature is checked, not the workbook's contents.
    EXPECT_EQ(ReadFile(workbook).compare(0, 4, "PK\x03\x04"), 0) << "a zip archive";
    EXPECT_EQ(Note(), Q(u"已导出 1 条公司到 ") + QString::fromStdString(workbook));
    EXPECT_EQ(window.findChild<StatusBar*>(Q(u"状态条1"))->PartText(1), Q(u"名录搜索结果：1条"))
        << "the harvest's own texts stay";

    // Each export opens exactly one save dialog, and each records its own filter.
    ASSERT_EQ(dialogs.saveRequests.size(), 3u);
    EXPECT_EQ(dialogs.saveRequests[0].filter, Gbk(u"文本文档（*.txt）|*.txt"));
    EXPECT_EQ(dialogs.saveRequests[1].filter, Gbk(u"文本文档（*.xls）|*.xls"));
    EXPECT_EQ(dialogs.saveRequests[2].filter, Gbk(u"Excel 工作簿（*.xlsx）|*.xlsx"));
    EXPECT_EQ(dialogs.saveRequests[1].fileName, sheet) << "the path confirmed last, as an .xls";
    EXPECT_EQ(dialogs.saveRequests[2].fileName, workbook);
    // A successful export shows no message box.
    EXPECT_TRUE(dialogs.messages.empty());
}

// Enter in the dialog of the next export keeps the file of the last one: the
// offered name takes the export's own extension.
TEST_F(ExportWindowTest, EnterAfterAnotherExportWritesAFileOfItsOwn) {
    // Tests the offered name: leads.txt, then leads.xls, then leads.xlsx, then back to leads.txt.
    testing::AppendItem(window.CompanyList(), {"A"});
    std::string text = folder.File("leads.txt");
    dialogs.SetNextFileName(text);
    Choose(u"导出名录到TXT文档");
    const std::string written = ReadFile(text);

    dialogs.SetNextConfirmOffered();
    Choose(u"导出名录到Excel表");
    EXPECT_EQ(ReadFile(text), written);
    // Two rows: the title row and "A".
    EXPECT_EQ(testing::BiffCells(ReadFile(folder.File("leads.xls"))).size(), 2u);

    dialogs.SetNextConfirmOffered();
    Choose(u"导出名录到Excel表(xlsx)");
    EXPECT_EQ(testing::BiffCells(ReadFile(folder.File("leads.xls"))).size(), 2u);
    EXPECT_EQ(ReadFile(folder.File("leads.xlsx")).compare(0, 4, "PK\x03\x04"), 0);

    dialogs.SetNextConfirmOffered();
    Choose(u"导出名录到TXT文档");
    EXPECT_EQ(dialogs.saveRequests.back().fileName, text);
    EXPECT_EQ(ReadFile(text), written);
    // Exactly three files, so no export wrote anywhere other than its own name.
    EXPECT_EQ(folder.EntryCount(), 3u);
}

struct CommandCase {
    const char* name;
    std::u16string_view item;

    // Lets gtest print a parameter row by its name.
    friend void PrintTo(const CommandCase& row, std::ostream* out) { *out << row.name; }
};

class ExportCommandTest : public ExportWindowTest,
                          public ::testing::WithParamInterface<CommandCase> {};

TEST_P(ExportCommandTest, CancelWritesNothingButTheMenuSourceIsSet) {
    testing::AppendItem(window.CompanyList(), {"A"});
    // Starts at 0; choosing from the company list's menu sets it to 2 even when the dialog is then
    // cancelled.
    ASSERT_EQ(window.MenuSource(), 0);
    dialogs.SetNextCancel();
    Choose(GetParam().item);
    EXPECT_EQ(window.MenuSource(), 2);
    EXPECT_EQ(dialogs.saveRequests.size(), 1u);
    EXPECT_EQ(folder.EntryCount(), 0u);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_P(ExportCommandTest, MissingFolderIsReportedByName) {
    testing::QtChinese chinese;
    testing::AppendItem(window.CompanyList(), {"A"});
    // The subfolder does not exist, so writing fails; the message must name both the path and the
    // reason.
    std::string path = folder.File("missing/list");
    dialogs.SetNextFileName(path);
    Choose(GetParam().item);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(TextContains(dialogs.messages[0].text, path));
    EXPECT_TRUE(TextContains(
        dialogs.messages[0].text,
        testing::ReasonLine(std::errc::no_such_file_or_directory, "No such file or directory")));
    // The failed write creates neither the subfolder nor a file.
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST_P(ExportCommandTest, EmptyListAsksBeforeTheDialog) {
    // With an empty list, the question comes before any dialog; No ends the command without a
    // dialog or a note.
    dialogs.SetNextAnswer(MessageAnswer::No);
    Choose(GetParam().item);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"名录中还没有公司，仍要导出吗？"));
    EXPECT_TRUE(dialogs.saveRequests.empty());
    EXPECT_EQ(Note(), QString());

    dialogs.SetNextAnswer(MessageAnswer::Yes);
    dialogs.SetNextFileName(folder.File("empty"));
    Choose(GetParam().item);
    // Yes writes a file even for zero companies, and the note counts 0.
    EXPECT_EQ(folder.EntryCount(), 1u);
    EXPECT_EQ(Note(), Q(u"已导出 0 条公司到 ") + QString::fromStdString(folder.File("empty")));
}

// Every parameterised test runs once for each of the three export commands.
INSTANTIATE_TEST_SUITE_P(Commands, ExportCommandTest,
                         ::testing::Values(CommandCase{"Text", u"导出名录到TXT文档"},
                                           CommandCase{"Spreadsheet", u"导出名录到Excel表"},
                                           CommandCase{"Workbook", u"导出名录到Excel表(xlsx)"}),
                         testing::CaseName());

}  // namespace
}  // namespace lodexa
