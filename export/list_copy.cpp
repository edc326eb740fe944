#include "export/list_copy.h"

#include <algorithm>

namespace lodexa {

ListCopy CopyOfList(const ReportList& list, int maxRows, std::span<const int> order) {
    ListCopy copy;
    for (int column = 0; column < list.ColumnCount(); ++column)
        copy.titles.push_back(list.ColumnTitle(column));
    const int rows = std::min(list.RowCount(), std::max(maxRows, 0));
    copy.rows.reserve(static_cast<std::size_t>(rows));
    std::vector<bool> copied(order.empty() ? 0 : static_cast<std::size_t>(list.RowCount()));
    auto copyRow = [&](int row) {
        auto& cells = copy.rows.emplace_back();
        cells.reserve(copy.titles.size());
        for (int column = 0; column < list.ColumnCount(); ++column)
            cells.push_back(list.GetCellText(row, column));
        if (!copied.empty()) copied[static_cast<std::size_t>(row)] = true;
    };
    for (const int row : order) {
        if (static_cast<int>(copy.rows.size()) == rows) break;
        if (row >= 0 && row < list.RowCount() && !copied[static_cast<std::size_t>(row)])
            copyRow(row);
    }
    for (int row = 0; static_cast<int>(copy.rows.size()) < rows; ++row) {
        if (copied.empty() || !copied[static_cast<std::size_t>(row)]) copyRow(row);
    }
    copy.leftOut = list.RowCount() - rows;
    copy.leadingRows =
        copied.empty()
            ? rows
            : static_cast<int>(std::find(copied.begin(), copied.end(), false) - copied.begin());
    return copy;
}

}  // namespace lodexa
