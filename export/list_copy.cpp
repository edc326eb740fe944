#include "export/list_copy.h"

#include <algorithm>

namespace lodexa {

CopySize SizeOfCopy(const ReportList& list, int maxRows) {
    const int rows = std::min(list.RowCount(), std::max(maxRows, 0));
    CopySize size;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < list.ColumnCount(); ++column)
            size.bytes += list.GetCellText(row, column).size();
    }
    size.cells = static_cast<std::size_t>(rows) * static_cast<std::size_t>(list.ColumnCount());
    // The harvest goes on while the dialog is open, and a view's order may
    // pick longer rows: an eighth more spares growing the block for either.
    size.bytes += size.bytes / 8;
    size.cells += size.cells / 8;
    return size;
}

ListCopy RoomForCopy(std::size_t cellCount, std::size_t byteCount) {
    ListCopy room;
    // Written once in full, so that every page is the process's own before
    // the window's thread fills it; emptied again, keeping the memory.
    room.cells_.resize(byteCount);
    room.cells_.clear();
    room.ends_.resize(cellCount);
    room.ends_.clear();
    return room;
}

ListCopy CopyOfList(const ReportList& list, int maxRows, std::span<const int> order,
                    ListCopy room) {
    ListCopy copy = std::move(room);
    copy.titles_.clear();
    copy.cells_.clear();
    copy.ends_.clear();
    for (int column = 0; column < list.ColumnCount(); ++column)
        copy.titles_.push_back(list.ColumnTitle(column));
    const int rows = std::min(list.RowCount(), std::max(maxRows, 0));
    std::vector<bool> copied(order.empty() ? 0 : static_cast<std::size_t>(list.RowCount()));
    int copiedRows = 0;
    auto copyRow = [&](int row) {
        for (int column = 0; column < list.ColumnCount(); ++column) {
            copy.cells_ += list.GetCellText(row, column);
            copy.ends_.push_back(copy.cells_.size());
        }
        ++copiedRows;
        if (!copied.empty()) copied[static_cast<std::size_t>(row)] = true;
    };
    for (const int row : order) {
        if (copiedRows == rows) break;
        if (row >= 0 && row < list.RowCount() && !copied[static_cast<std::size_t>(row)])
            copyRow(row);
    }
    for (int row = 0; row < list.RowCount() && copiedRows < rows; ++row) {
        if (copied.empty() || !copied[static_cast<std::size_t>(row)]) copyRow(row);
    }
    copy.rowCount_ = rows;
    copy.leftOut_ = list.RowCount() - rows;
    copy.leadingRows_ =
        copied.empty()
            ? rows
            : static_cast<int>(std::find(copied.begin(), copied.end(), false) - copied.begin());
    return copy;
}

}  // namespace lodexa
