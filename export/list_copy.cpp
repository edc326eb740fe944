#include "export/list_copy.h"

#include <algorithm>

namespace lodexa {

std::string_view ListCopy::Cell(int row, int column) const {
    const std::size_t at = static_cast<std::size_t>(row) * titles.size() + column;
    const std::size_t begin = at == 0 ? 0 : ends_[at - 1];
    return std::string_view(cells_).substr(begin, ends_[at] - begin);
}

ListCopy CopyOfList(const ReportList& list, int maxRows) {
    ListCopy copy;
    const int columns = list.ColumnCount();
    for (int column = 0; column < columns; ++column)
        copy.titles.push_back(list.ColumnTitle(column));
    copy.rows_ = std::min(list.RowCount(), std::max(maxRows, 0));
    std::size_t bytes = 0;
    for (int row = 0; row < copy.rows_; ++row) {
        for (int column = 0; column < columns; ++column)
            bytes += list.GetCellText(row, column).size();
    }
    copy.cells_.reserve(bytes);
    copy.ends_.reserve(static_cast<std::size_t>(copy.rows_) * copy.titles.size());
    for (int row = 0; row < copy.rows_; ++row) {
        for (int column = 0; column < columns; ++column) {
            copy.cells_ += list.GetCellText(row, column);
            copy.ends_.push_back(copy.cells_.size());
        }
    }
    copy.leftOut = list.RowCount() - copy.rows_;
    return copy;
}

}  // namespace lodexa
