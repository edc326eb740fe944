#pragma once
// A workbook of one worksheet of text cells, written as an Office Open XML
// (.xlsx) file by libxlsxwriter. Rows are written in order, the title row
// first, so that a long table is streamed to disk rather than held twice.

#include <cstddef>
#include <memory>
#include <string>
#include <system_error>

namespace lodexa {

class XlsxWorkbook {
public:
    // Rows a worksheet numbers, the title row included.
    static constexpr int kMaxRows = 1048576;
    // Characters a cell holds; a longer text is cut at a character boundary.
    static constexpr std::size_t kMaxCellCharacters = 32767;

    // A workbook that Close writes to `path`, its one sheet named `sheetName`.
    // Texts are UTF-8.
    XlsxWorkbook(const std::string& path, const std::string& sheetName);
    // A workbook not closed is dropped without writing anything.
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // Width of a 0-based column, in characters of the default font.
    void SetColumnWidth(int column, double characters);
    // A cell of row 0, in bold; the row stays in view while the rest scroll.
    void WriteTitle(int column, const std::string& text);
    // A text cell, never a number, so that "0571" keeps its zero. An empty
    // text leaves the cell empty.
    void WriteText(int row, int column, const std::string& text);
    // Writes the file; returns the first failure of the whole workbook.
    std::error_code Close();

private:
    struct Parts;
    void WriteCell(int row, int column, const std::string& text, bool bold);
    void Keep(int error);

    std::unique_ptr<Parts> parts_;
    std::error_code error_;
};

}  // namespace lodexa
