#include "export/workbook_export.h"

#include <algorithm>
#include <vector>

#include "platform/codepage.h"
#include "platform/gbk.h"

namespace lodexa {
namespace {

std::string Utf8(std::string_view gbk) {
    bool ascii = std::all_of(gbk.begin(), gbk.end(),
                             [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
    return ascii ? std::string(gbk) : Utf8FromGbk(gbk);
}

// Wide enough for the longest text of each column: a GBK byte is about one
// character width, so a Chinese character counts two, as Excel draws it.
// Within bounds, so that one long address does not push the rest out of view.
std::vector<double> ColumnWidths(const ListCopy& list) {
    constexpr std::size_t kNarrowest = 6;
    constexpr std::size_t kWidest = 60;
    std::vector<double> widths;
    for (int column = 0; column < list.ColumnCount(); ++column) {
        std::size_t longest = list.Titles()[static_cast<std::size_t>(column)].size();
        for (int row = 0; row < list.RowCount(); ++row)
            longest = std::max(longest, list.Cell(row, column).size());
        widths.push_back(static_cast<double>(std::clamp(longest + 2, kNarrowest, kWidest)));
    }
    return widths;
}

}  // namespace

std::error_code WriteWorkbook(const ListCopy& list, const std::string& path,
                              const OpenOutputFile& openFile) {
    std::unique_ptr<OutputFile> file = openFile(path);
    if (file->Failed()) return file->Commit();
    XlsxWorkbook book(file->PartPath(), Utf8(Gbk(u"公司名录")));
    std::vector<double> widths = ColumnWidths(list);
    for (std::size_t column = 0; column < widths.size(); ++column)
        book.SetColumnWidth(static_cast<int>(column), widths[column]);
    for (int column = 0; column < list.ColumnCount(); ++column)
        book.WriteTitle(column, Utf8(list.Titles()[static_cast<std::size_t>(column)]));
    for (int row = 0; row < list.RowCount(); ++row) {
        for (int column = 0; column < list.ColumnCount(); ++column)
            book.WriteText(row + 1, column, Utf8(list.Cell(row, column)));
    }
    if (std::error_code error = book.Close()) return error;
    return file->Commit();
}

}  // namespace lodexa
