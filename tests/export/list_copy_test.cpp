// An export's copy of a list in the order a view shows it, cut to the rows a
// format holds: which rows, and how many of the list's first ones it holds;
// the same whether it is filled into memory made ready for it, into too
// little, or into none.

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
    list.AppendRows({{"a", "1"}, {"b", "2"}, {"c", ""}, {"d", "4444"}});
    const std::vector<Text> telephones = {"1", "2", "", "4444"};
    for (const Case& c : cases) {
        const ListCopy rooms[] = {{}, RoomForCopy(SizeOfCopy(list, c.maxRows)), RoomForCopy(1, 1)};
        for (const ListCopy& room : rooms) {
            const ListCopy copy = CopyOfList(list, c.maxRows, c.order, room);
            EXPECT_EQ(copy.Titles(), (std::vector<Text>{"name", "telephone"}));
            std::vector<Text> copied;
            for (int row = 0; row < copy.RowCount(); ++row) {
                copied.emplace_back(copy.Cell(row, 0));
                EXPECT_EQ(copy.Cell(row, 1),
                          telephones[static_cast<std::size_t>(copied.back()[0] - 'a')]);
            }
            EXPECT_EQ(copied, c.copied) << c.maxRows;
            EXPECT_EQ(copy.LeftOut(), 4 - static_cast<int>(c.copied.size()));
            EXPECT_EQ(copy.LeadingRows(), c.leadingRows) << c.maxRows;
        }
    }
}

}  // namespace
}  // namespace lodexa
