#include "export/list_copy.h"

#include <algorithm>

namespace lodexa {

ListCopy CopyOfList(const ReportList& list, int maxRows) {
    ListCopy copy;
    for (int column = 0; column < list.ColumnCount(); ++column)
        copy.titles.push_back(list.ColumnTitle(column));
    const int rows = std::min(list.RowCount(), std::max(maxRows, 0));
    copy.rows.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        auto& cells = copy.rows.emplace_back();
        cells.reserve(copy.titles.size());
        for (int column = 0; column < list.ColumnCount(); ++column)
            cells.push_back(list.GetCellText(row, column));
    }
    copy.leftOut = list.RowCount() - rows;
    return copy;
}

}  // namespace lodexa
