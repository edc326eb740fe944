#include "export/spreadsheet_export.h"

namespace lodexa {

void CopyListIntoWriter(const ListCopy& list, XlsWriter& writer) {
    const int columns = static_cast<int>(list.titles.size());
    writer.SetRowCount(static_cast<int>(list.rows.size()) + 1);
    writer.SetColumnCount(columns);
    for (int column = 1; column <= columns; ++column)
        writer.SetCell(1, column, list.titles[column - 1]);
    for (int item = 1; item <= static_cast<int>(list.rows.size()); ++item) {
        const auto& cells = list.rows[item - 1];
        for (int column = 1; column <= columns && column <= static_cast<int>(cells.size());
             ++column)
            writer.SetCell(item + 1, column, cells[column - 1]);
    }
}

}  // namespace lodexa
