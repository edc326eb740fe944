// Spreadsheet readers of their own open what the exports write: Debian's
// xlrd for the .xls, openpyxl for the .xlsx, through Debian's own interpreter.
// The files go into a folder named relative to the working folder, which the
// Windows build's tests under Wine share with that interpreter.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "export/spreadsheet_export.h"
#include "export/workbook_export.h"
#include "platform/gbk.h"
#include "tests/export/company_list.h"
#include "tests/export/run_export.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/system_files.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

std::string HexLower(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

std::string RunReader(const char* script, const std::string& path) {
    return testing::RunMachinePython(script, std::filesystem::path(path).generic_string());
}

class SpreadsheetReadbackTest : public ::testing::Test {
protected:
    SpreadsheetReadbackTest() {
        for (const auto& item : std::vector<std::vector<Text>>{
                 {Gbk(u"杭州医疗器械有限公司"), Gbk(u"王经理"), "0571-88886666", "13800000000", "",
                  "12345@qq.com", Gbk(u"浙江省杭州市西湖区")},
                 {Gbk(u"醫療公司"), "", "", "", "", "", "line\rbreak"},
                 {"ACME Ltd"},
             }) {
            testing::AppendItem(list, item);
        }
    }

    // "row column <prefix>hex" for every cell of the titles and items that
    // holds text, the titles followed by `titleSuffix`.
    std::string ExpectedCells(const std::string& prefix, const std::string& titleSuffix) {
        std::string cells;
        for (int row = 0; row <= list.RowCount(); ++row) {
            for (int column = 0; column < list.ColumnCount(); ++column) {
                const Text& text =
                    row == 0 ? list.ColumnTitle(column) : list.GetCellText(row - 1, column);
                if (text.empty()) continue;
                cells += std::to_string(row) + " " + std::to_string(column) + " " + prefix +
                         HexLower(text) + (row == 0 ? titleSuffix : "") + "\n";
            }
        }
        return cells;
    }

    ReportList list{testing::CompanyTitles()};
    testing::TempFolder folder{"."};
    testing::ScriptedDialogs dialogs;
    SaveDialog dialog{dialogs};
};

TEST_F(SpreadsheetReadbackTest, XlrdSeesExactlyTheListsTitlesAndCells) {
    std::string path = folder.File("companies.xls");
    dialogs.SetNextFileName(path);
    testing::RunExport(ExportFormat::Xls, list, dialog, dialogs);
    EXPECT_EQ(RunReader(LODEXA_READ_XLS_SCRIPT, path), "rows 4\n" + ExpectedCells("", ""));
}

// Every cell is text: the phones keep their leading zeros, nothing becomes a
// number, and empty cells stay empty.
TEST_F(SpreadsheetReadbackTest, OpenpyxlSeesTextCellsUnderABoldFrozenTitleRow) {
    testing::AppendItem(list, {Gbk(u"温州公司"), "", "057788886666", "013800000000", "007"});
    std::string path = folder.File("companies.xlsx");
    dialogs.SetNextFileName(path);
    testing::RunExport(ExportFormat::Xlsx, list, dialog, dialogs);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(RunReader(LODEXA_READ_XLSX_SCRIPT, path),
              "sheet " + HexLower(Gbk(u"公司名录")) +
                  "\nrows 5\nfrozen A2\nwidths 22 8 15 14 8 14 20\n" +
                  ExpectedCells("s ", " bold"));
}

}  // namespace
}  // namespace lodexa
