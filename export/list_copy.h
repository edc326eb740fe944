#pragma once
// An export's own copy of a list: its column titles and its first rows, taken
// on the window's thread in one go, so that the file is written on another
// thread while the harvest goes on changing the list.

#include <vector>

#include "core/report_list.h"
#include "core/text.h"

namespace lodexa {

struct ListCopy {
    std::vector<Text> titles;
    std::vector<std::vector<Text>> rows;
    // Rows the list held beyond those copied.
    int leftOut = 0;
};

// The titles of `list` and its first `maxRows` rows.
ListCopy CopyOfList(const ReportList& list, int maxRows);

}  // namespace lodexa
