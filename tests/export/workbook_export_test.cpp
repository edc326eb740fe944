#include "export/workbook_export.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/gbk.h"
#include "platform/program_folder.h"
#include "platform/utf8_path.h"
#include "tests/export/company_list.h"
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
        SaveListAsXlsx(list, dialog, dialogs, openFile);
    }

    TempFolder folder;
    ReportList list{testing::CompanyTitles()};
    testing::ScriptedDialogs dialogs;
    SaveDialog dialog{dialogs};
};

// An .xlsx file is a zip archive: it starts with a local file header.
bool IsZip(const std::string& bytes) {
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
    std::filesystem::create_directory(PathFromUtf8(inside));
    dialogs.SetNextFileName(inside + "/名录.xlsx");
    Export();

    EXPECT_TRUE(dialogs.messages.empty());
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

// The workbook is written off the window's thread: the window handles its
// events meanwhile, as the harvest needs.
TEST_F(WorkbookExportTest, WindowRunsWhileTheWorkbookIsWritten) {
    AppendItem(list, {"A"});
    std::atomic<bool> windowRan = false;
    std::atomic<bool> sawWindowRun = false;
    auto openWhenTheWindowRan = [&](const std::string& path) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { windowRan = true; }, Qt::QueuedConnection);
        for (int waited = 0; waited < 10000 && !windowRan; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        sawWindowRun = windowRan.load();
        return OpenReplacingFile(path);
    };
    dialogs.SetNextFileName(folder.File("list.xlsx"));
    Export(openWhenTheWindowRan);
    EXPECT_TRUE(sawWindowRun);
    EXPECT_TRUE(IsZip(ReadFile(folder.File("list.xlsx"))));
}

TEST_F(WorkbookExportTest, CopyFollowsTheListUpToItsLimit) {
    AppendItem(list, {"first"});
    QTimer::singleShot(0, [this] {
        for (const char* name : {"second", "third", "fourth"})
            AppendItem(list, {name});
    });
    CellTable table = CopyListIntoTable(list, 3);
    EXPECT_EQ(list.RowCount(), 4) << "the appending event ran";
    ASSERT_EQ(table.size(), 4u);
    EXPECT_EQ(table[0], testing::CompanyTitles());
    EXPECT_EQ(table[3][0], "third");
    EXPECT_EQ(table[3].size(), 7u);
}

TEST_F(WorkbookExportTest, MissingFolderIsReportedAndNothingWritten) {
    AppendItem(list, {"A"});
    std::string path = folder.File("missing/list.xlsx");
    dialogs.SetNextFileName(path);
    Export();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(TextContains(dialogs.messages[0].text, path));
    EXPECT_EQ(folder.EntryCount(), 0u);
}

}  // namespace
}  // namespace lodexa
