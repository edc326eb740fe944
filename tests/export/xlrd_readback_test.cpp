// A spreadsheet reader of its own opens what the export writes: Debian's
// xlrd, through Debian's own interpreter.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "export/spreadsheet_export.h"
#include "platform/gbk.h"
#include "tests/export/company_list.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

// Writes each byte as two lowercase hex digits, high half first, so cells in any encoding compare
// as plain text; 0x4A gives 4a.
std::string HexLower(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 0xF];
    }
    return hex;
}

// Runs the reader script on the path and returns everything it prints; 2>&1 folds the reader's
// errors into that output, so they fail the comparison.
std::string RunReader(const std::string& path) {
    std::string command = "/usr/bin/python3 " LODEXA_READ_XLS_SCRIPT " '" + path + "' 2>&1";
    // pclose is the deleter, so the pipe is closed when the function returns.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string output;
    char buffer[4096];
    // fread returns 0 at the end of the output, which ends the loop.
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get())) {
        output.append(buffer, read);
    }
    return output;
}

TEST(XlrdReadbackTest, ReaderSeesExactlyTheListsTitlesAndCells) {
    ReportList list(testing::CompanyTitles());
    const std::vector<std::vector<Text>> items = {
        {Gbk(u"杭州医疗器械有限公司"), Gbk(u"王经理"), "0571-88886666", "13800000000", "",
         "12345@qq.com", Gbk(u"浙江省杭州市西湖区")},
        {Gbk(u"醫療公司"), "", "", "", "", "", "line\rbreak"},
        {"ACME Ltd"},
    };
    for (const auto& item : items)
        testing::AppendItem(list, item);

    testing::TempFolder folder;
    std::string path = folder.File("companies.xls");
    testing::ScriptedDialogs dialogs;
    SaveDialog dialog(dialogs);
    dialogs.SetNextFileName(path);
    SaveListAsXls(list, dialog, dialogs);

    // The reader's row count: the title row and three items make 4 rows.
    std::string expected = "rows 4\n";
    // Row 0 holds the titles and item i is row i + 1; empty cells print no line.
    for (int row = 0; row <= list.RowCount(); ++row) {
        for (int column = 0; column < list.ColumnCount(); ++column) {
            const Text& text =
                row == 0 ? list.ColumnTitle(column) : list.GetCellText(row - 1, column);
            if (text.empty()) continue;
            expected +=
                std::to_string(row) + " " + std::to_string(column) + " " + HexLower(text) + "\n";
        }
    }
    EXPECT_EQ(RunReader(path), expected);
}

}  // namespace
}  // namespace lodexa
