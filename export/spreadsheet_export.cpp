/*
 * Moves a ListCopy into an XlsWriter, shifting the copy's zero-based cells to the writer's
 * one-based rows and columns, with the titles in row 1.
 */
#include "export/spreadsheet_export.h"

namespace lodexa {

void CopyListIntoWriter(const ListCopy& list, XlsWriter& writer) {
    const int columns = list.ColumnCount();
    // One row more than the items, for the title row: three items fill rows 1 to 4.
    writer.SetRowCount(list.RowCount() + 1);
    writer.SetColumnCount(columns);
    for (int column = 1; column <= columns; ++column)
        writer.SetCell(1, column, list.Titles()[static_cast<std::size_t>(column - 1)]);
    for (int item = 1; item <= list.RowCount(); ++item) {
        for (int column = 1; column <= columns; ++column)
            writer.SetCell(item + 1, column, list.Cell(item - 1, column - 1));
    }
}

}  // namespace lodexa
