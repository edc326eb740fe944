/*
 * Drives the .xlsx export through RunExport with scripted dialogs. The tests check its save
 * dialog, and that the result is a zip archive replacing the old file with nothing left beside it.
 * They also cover a folder named outside ASCII, cancel, the export's own list copy, and a missing
 * folder reported without writing anything.
 */
#include "export/workbook_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/gbk.h"
#include "platform/program_folder.h"
#include "platform/utf8_path.h"
#include "tests/export/company_list.h"
#include "tests/export/run_export.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

using testing::AppendItem;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

class WorkbookExportTest : public ::testing::Test {
protected:
    void Export(const OpenOutputFile& openFile = OpenReplacingFile) {
        testing::RunExport(ExportFormat::Xlsx, list, dialog, dialogs, openFile);
    }

    TempFolder folder;
    ReportList list{testing::CompanyTitles()};
    testing::ScriptedDialogs dialogs;
    SaveDialog dialog{dialogs};
};

// An .xlsx file is a zip archive: it starts with a local file header.
bool IsZip(const std::string& bytes) {
    // On a file shorter than four bytes, compare sees a shorter string and returns nonzero, so the
    // file is not taken for a zip.
    return bytes.compare(0, 4, "PK\x03\x04") == 0;
}

TEST_F(WorkbookExportTest, AsksForAnXlsxFileAndReplacesTheOldOne) {
    AppendItem(list, {"A"});
    std::string path = folder.File("list.xlsx");
    WriteFile(path, "old");
    dialogs.SetNextFileName(path);
    Export();

    ASSERT_EQ(dialogs.saveRequests.size(), 1u);
    const SaveFileRequest& asked = dialogs.saveRequests[0];
    EXPECT_EQ(asked.filter, Gbk(u"Excel 工作簿（*.xlsx）|*.xlsx"));
    EXPECT_EQ(asked.defaultSuffix, "xlsx");
    EXPECT_EQ(asked.initialFolder, ProgramFolder());
    EXPECT_TRUE(IsZip(ReadFile(path)));
    EXPECT_EQ(folder.EntryCount(), 1u) << "nothing left beside the workbook";
    EXPECT_TRUE(dialogs.messages.empty());
}

// The library writing the workbook opens its file with the C runtime, which
// on Windows takes names in the system's code page, not in UTF-8.
TEST_F(WorkbookExportTest, FolderNamedOutsideAsciiTakesTheWorkbook) {
    AppendItem(list, {"A"});
    const std::string inside = folder.Path().string() + "/医疗器械";
    // The folder is made through PathFromUtf8, so its name is the UTF-8 text the export is given.
    std::filesystem::create_directory(PathFromUtf8(inside));
    dialogs.SetNextFileName(inside + "/名录.xlsx");
    Export();

    EXPECT_TRUE(dialogs.messages.empty());
    // The workbook is read back through the same conversion, so the UTF-8 name is looked up the
    // way the folder was made.
    std::ifstream written(PathFromUtf8(inside + "/名录.xlsx"), std::ios::binary);
    EXPECT_TRUE(IsZip(std::string(std::istreambuf_iterator<char>(written), {})));
}

TEST_F(WorkbookExportTest, CancelLeavesTheFilesAlone) {
    AppendItem(list, {"A"});
    std::string path = folder.File("list.xlsx");
    WriteFile(path, "old");
    dialogs.SetNextCancel();
    Export();
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(folder.EntryCount(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
}

// The export's own copy: the titles and the rows a worksheet holds, and a
// count of those it does not.
TEST_F(WorkbookExportTest, CopyTakesTheFirstRowsAndCountsTheRest) {
    for (const char* name : {"first", "second", "third", "fourth"})
        AppendItem(list, {name});
    // Four rows are cut to three: first to third are copied, and LeftOut counts the one dropped.
    const ListCopy copy = CopyOfList(list, 3);
    EXPECT_EQ(copy.Titles(), testing::CompanyTitles());
    ASSERT_EQ(copy.RowCount(), 3);
    EXPECT_EQ(copy.Cell(2, 0), "third");
    // All seven columns come from the titles, though each row was given one cell.
    EXPECT_EQ(copy.ColumnCount(), 7);
    EXPECT_EQ(copy.LeftOut(), 1);
}

TEST_F(WorkbookExportTest, MissingFolderIsReportedAndNothingWritten) {
    AppendItem(list, {"A"});
    std::string path = folder.File("missing/list.xlsx");
    dialogs.SetNextFileName(path);
    Export();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(TextContains(dialogs.messages[0].text, path));
    // No entry at all: neither the missing folder nor a partial file is created.
    EXPECT_EQ(folder.EntryCount(), 0u);
}

}  // namespace
}  // namespace lodexa
