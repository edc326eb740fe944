#pragma once
// An export's own copy of a list: its column titles and its first rows, taken
// on the window's thread in one go, so that the file is written on another
// thread while the harvest goes on changing the list.
//
// The cells lie end to end in one block. A long list's copy is some 20 MB the
// process may never have used, and the first touch of so much fresh memory held
// the window still for about 100 ms; so the block can be made ready beforehand
// on another thread (RoomForCopy) while the save dialog is open, and the
// window's thread only fills it.

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/report_list.h"
#include "core/text.h"

namespace lodexa {

class ListCopy {
public:
    const std::vector<Text>& Titles() const { return titles_; }
    int ColumnCount() const { return static_cast<int>(titles_.size()); }
    int RowCount() const { return rowCount_; }
    std::string_view Cell(int row, int column) const {
        const std::size_t index =
            static_cast<std::size_t>(row) * titles_.size() + static_cast<std::size_t>(column);
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(cells_).substr(begin, ends_[index] - begin);
    }
    // Rows the list held beyond those copied.
    int LeftOut() const { return leftOut_; }
    // The list's rows from its first that the copy holds, each of them: all
    // copied rows unless an order left some of the first ones out.
    int LeadingRows() const { return leadingRows_; }

private:
    friend ListCopy RoomForCopy(std::size_t cellCount, std::size_t byteCount);
    friend ListCopy CopyOfList(const ReportList& list, int maxRows, std::span<const int> order,
                               ListCopy room);

    std::vector<Text> titles_;
    // Every copied cell's bytes, row after row, and where each of them ends.
    std::string cells_;
    std::vector<std::size_t> ends_;
    int rowCount_ = 0;
    int leftOut_ = 0;
    int leadingRows_ = 0;
};

// The list's rows in the order a view shows them; none for the list's own.
using RowOrder = std::function<std::vector<int>()>;

// How much a copy of `list`'s first `maxRows` rows may take, measured on the
// window's thread: all the list's cells and their bytes, with room for rows
// the harvest adds while the save dialog is open.
struct CopySize {
    std::size_t cells = 0;
    std::size_t bytes = 0;
};
CopySize SizeOfCopy(const ReportList& list, int maxRows);

// An empty copy whose block holds `cellCount` cells of `byteCount` bytes in
// all without growing, each of its pages touched: on any thread.
ListCopy RoomForCopy(std::size_t cellCount, std::size_t byteCount);
inline ListCopy RoomForCopy(CopySize size) {
    return RoomForCopy(size.cells, size.bytes);
}

// The titles of `list` and its first `maxRows` rows, in the order of `order`
// (the list's rows as a view shows them; rows it lacks follow in the list's
// order), or in the list's own order when `order` is empty; filled into
// `room`, which grows where it is short.
ListCopy CopyOfList(const ReportList& list, int maxRows, std::span<const int> order = {},
                    ListCopy room = {});

}  // namespace lodexa
