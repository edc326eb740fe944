#pragma once
// An export's own copy of a list: its column titles and its first rows, taken
// on the window's thread in one go, so that the file is written on another
// thread while the harvest goes on changing the list. The cells lie end to end
// in one block: taking and dropping a copy of 100,000 companies is two
// allocations, not a million.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/report_list.h"
#include "core/text.h"

namespace lodexa {

class ListCopy {
public:
    std::vector<Text> titles;
    // Rows the list held beyond those copied.
    int leftOut = 0;

    int RowCount() const { return rows_; }
    // Every row has a cell for each title.
    std::string_view Cell(int row, int column) const;

private:
    friend ListCopy CopyOfList(const ReportList& list, int maxRows);

    int rows_ = 0;
    std::string cells_;
    // Where each cell ends in `cells_`, row after row.
    std::vector<std::size_t> ends_;
};

// The titles of `list` and its first `maxRows` rows.
ListCopy CopyOfList(const ReportList& list, int maxRows);

}  // namespace lodexa
