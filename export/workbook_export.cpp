#include "export/workbook_export.h"

#include <algorithm>
#include <vector>

#include "platform/codepage.h"
#include "platform/gbk.h"

namespace lodexa {
namespace {

std::string Utf8(const Text& gbk) {
    bool ascii = std::all_of(gbk.begin(), gbk.end(),
                             [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
    return ascii ? gbk : Utf8FromGbk(gbk);
}

// Wide enough for the longest text of each column: a GBK byte is about one
// character width, so a Chinese character counts two, as Excel draws it.
// Within bounds, so that one long address does not push the rest out of view.
std::vector<double> ColumnWidths(const ListCopy& list) {
    constexpr std::size_t kNarrowest = 6;
    constexpr std::size_t kWidest = 60;
    std::vector<std::size_t> longest;
    auto measure = [&](const std::vector<Text>& row) {
        if (longest.size() < row.size()) longest.resize(row.size(), 0);
        for (std::size_t column = 0; column < row.size(); ++column)
            longest[column] = std::max(longest[column], row[column].size());
    };
    measure(list.titles);
    for (const auto& row : list.rows)
        measure(row);
    std::vector<double> widths;
    for (std::size_t bytes : longest)
        widths.push_back(static_cast<double>(std::clamp(bytes + 2, kNarrowest, kWidest)));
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
    for (std::size_t column = 0; column < list.titles.size(); ++column)
        book.WriteTitle(static_cast<int>(column), Utf8(list.titles[column]));
    for (std::size_t row = 0; row < list.rows.size(); ++row) {
        for (std::size_t column = 0; column < list.rows[row].size(); ++column) {
            book.WriteText(static_cast<int>(row) + 1, static_cast<int>(column),
                           Utf8(list.rows[row][column]));
        }
    }
    if (std::error_code error = book.Close()) return error;
    return file->Commit();
}

}  // namespace lodexa
