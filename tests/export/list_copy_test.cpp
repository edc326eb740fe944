// An export's copy of a list in the order a view shows it, cut to the rows a
// format holds: which rows, and how many of the list's first ones it holds.

#include "export/list_copy.h"

#include <gtest/gtest.h>

namespace lodexa {
namespace {

TEST(ListCopyTest, TakesTheRowsInTheOrderGivenAndCountsTheLeadingOnes) {
    struct Case {
        std::vector<int> order;
        int maxRows;
        std::vector<Text> copied;
        int leadingRows;
    };
    const Case cases[] = {
        {{}, 5, {"a", "b", "c", "d"}, 4},
        {{}, 3, {"a", "b", "c"}, 3},
        {{3, 1, 0, 2}, 5, {"d", "b", "a", "c"}, 4},
        {{3, 1, 0, 2}, 3, {"d", "b", "a"}, 2},
        {{2, 0}, 3, {"c", "a", "b"}, 3},
        {{1, 0}, 5, {"b", "a", "c", "d"}, 4},
    };
    ReportList list({"name", "telephone"});
    list.AppendRows({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}});
    for (const Case& c : cases) {
        const ListCopy copy = CopyOfList(list, c.maxRows, c.order);
        std::vector<Text> copied;
        for (const auto& row : copy.rows) {
            copied.push_back(row[0]);
            EXPECT_EQ(row[1], std::string(1, static_cast<char>('1' + (row[0][0] - 'a'))));
        }
        EXPECT_EQ(copied, c.copied) << c.maxRows;
        EXPECT_EQ(copy.leftOut, 4 - static_cast<int>(c.copied.size()));
        EXPECT_EQ(copy.leadingRows, c.leadingRows) << c.maxRows;
    }
}

}  // namespace
}  // namespace lodexa
