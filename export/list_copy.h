#pragma once
// An export's own copy of a list: its column titles and its first rows, taken
// on the window's thread in one go, so that the file is written on another
// thread while the harvest goes on changing the list.

#include <functional>
#include <span>
#include <vector>

#include "core/report_list.h"
#include "core/text.h"

namespace lodexa {

struct ListCopy {
    std::vector<Text> titles;
    std::vector<std::vector<Text>> rows;
    // Rows the list held beyond those copied.
    int leftOut = 0;
    // The list's rows from its first that the copy holds, each of them: all
    // copied rows unless an order left some of the first ones out.
    int leadingRows = 0;
};

// The list's rows in the order a view shows them; none for the list's own.
using RowOrder = std::function<std::vector<int>()>;

// The titles of `list` and its first `maxRows` rows, in the order of `order`
// (the list's rows as a view shows them; rows it lacks follow in the list's
// order), or in the list's own order when `order` is empty.
ListCopy CopyOfList(const ReportList& list, int maxRows, std::span<const int> order = {});

}  // namespace lodexa
