/*
 * Checks a list of text rows under fixed, titled columns, with one selected row and an index of
 * first-column labels that FindRow searches without regard to case. Every test builds a fresh
 * two-column list and appends rows through AppendRow, AppendRows or the helper below. The tests
 * check that cells outside the list read empty and take no writes, that selection survives
 * out-of-range requests, and that relabelling, bulk appends and deletions keep the label index in
 * step with the rows.
 */
#include "core/report_list.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lodexa {
namespace {

// Two columns only, so column 2 and any later one lie outside every list these tests build.
ReportList CompanyList() {
    return ReportList({"name", "contact"});
}

// AppendRow returns the new row's index, so the label goes into column 0 of the row just added,
// the column FindRow searches.
void AppendLabelled(ReportList& list, const Text& label) {
    list.SetCellText(list.AppendRow(), 0, label);
}

// Writes to column 2 or to row 5 are dropped rather than growing the list; only row 0 exists, so
// row 1 reads empty too.
TEST(ReportListTest, CellsOutsideTheListReadEmpty) {
    ReportList list = CompanyList();
    int row = list.AppendRow();
    list.SetCellText(row, 1, "x");
    list.SetCellText(row, 2, "ignored");
    list.SetCellText(5, 0, "ignored");
    EXPECT_EQ(list.GetCellText(0, 1), "x");
    EXPECT_EQ(list.GetCellText(-1, 1), "");
    EXPECT_EQ(list.GetCellText(0, 2), "");
    EXPECT_EQ(list.GetCellText(1, 0), "");
    EXPECT_EQ(list.ColumnCount(), 2);
    EXPECT_EQ(list.ColumnTitle(1), "contact");
}

// Asking for row RowCount() is one past the end and leaves row 1 selected, while -1 clears the
// selection.
TEST(ReportListTest, SelectRowPastTheEndKeepsTheSelection) {
    ReportList list = CompanyList();
    list.SelectRow(0);
    EXPECT_EQ(list.SelectedRow(), -1) << "an empty list has no row 0";
    list.AppendRow();
    list.AppendRow();
    list.SelectRow(0);
    EXPECT_EQ(list.SelectedRow(), 0);
    list.SelectRow(1);
    list.SelectRow(list.RowCount());
    EXPECT_EQ(list.SelectedRow(), 1);
    list.SelectRow(-1);
    EXPECT_EQ(list.SelectedRow(), -1);
}

// The first row whose whole label matches wins, so row 0 ("ACME Ltd") is found before row 2; a
// prefix such as "ACME" matches nothing.
TEST(ReportListTest, FindRowMatchesWholeLabelIgnoringCase) {
    ReportList list = CompanyList();
    AppendLabelled(list, "ACME Ltd");
    AppendLabelled(list, "\xE1\x54");  // 酺
    AppendLabelled(list, "acme ltd");
    EXPECT_EQ(list.FindRow("acme ltd"), 0);
    EXPECT_EQ(list.FindRow("ACME"), -1);
    EXPECT_EQ(list.FindRow("\xE1\x74"), -1) << "second bytes are never folded";
    EXPECT_EQ(list.FindRow("\xE1\x54"), 1);
}

// Row 1 gets no label but still counts as empty, so it is found before row 2; once it is
// relabelled "B", the search moves on to row 2.
TEST(ReportListTest, FindRowFindsAnEmptyLabel) {
    ReportList list = CompanyList();
    AppendLabelled(list, "A");
    EXPECT_EQ(list.FindRow(""), -1);
    list.AppendRow();
    AppendLabelled(list, "");
    EXPECT_EQ(list.FindRow(""), 1);
    list.SetCellText(1, 0, "B");
    EXPECT_EQ(list.FindRow(""), 2);
}

// Relabelling takes the old label out of the index: "A" now finds row 1 ("a"), and once both rows
// read B/b, row 0 is found first.
TEST(ReportListTest, FindRowFollowsRelabelledRows) {
    ReportList list = CompanyList();
    AppendLabelled(list, "A");
    AppendLabelled(list, "a");
    list.SetCellText(0, 0, "B");
    EXPECT_EQ(list.FindRow("A"), 1);
    EXPECT_EQ(list.FindRow("b"), 0);
    list.SetCellText(1, 0, "b");
    EXPECT_EQ(list.FindRow("a"), -1);
    EXPECT_EQ(list.FindRow("B"), 0);
}

// Rows appended together are shaped to the list's columns and found by their
// labels like rows appended one by one.
TEST(ReportListTest, RowsAppendedTogetherFitTheColumnsAndAreFound) {
    // "cut off" is beyond the two columns and is dropped, while the short and empty rows are
    // padded with empty cells; the selection and the next AppendRow index (4) are unaffected.
    ReportList list = CompanyList();
    AppendLabelled(list, "first");
    list.SelectRow(0);
    list.AppendRows({{"ACME Ltd", "Wang", "cut off"}, {"short"}, {}});
    EXPECT_EQ(list.RowCount(), 4);
    EXPECT_EQ(list.GetCellText(1, 1), "Wang");
    EXPECT_EQ(list.GetCellText(1, 2), "");
    EXPECT_EQ(list.GetCellText(2, 1), "");
    EXPECT_EQ(list.FindRow("acme ltd"), 1);
    EXPECT_EQ(list.FindRow("short"), 2);
    EXPECT_EQ(list.FindRow(""), 3);
    EXPECT_EQ(list.SelectedRow(), 0);
    EXPECT_EQ(list.AppendRow(), 4);
}

TEST(ReportListTest, DeleteAllRowsClearsSelectionAndIndex) {
    ReportList list = CompanyList();
    AppendLabelled(list, "ACME");
    list.SelectRow(0);
    list.DeleteAllRows();
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(list.SelectedRow(), -1);
    EXPECT_EQ(list.FindRow("ACME"), -1);
    AppendLabelled(list, "ACME");
    EXPECT_EQ(list.FindRow("acme"), 0);
}

// The rows after those deleted move up, with the selection and the index of
// labels; a selected row that goes leaves no selection.
TEST(ReportListTest, DeleteRowsMovesTheRestUpAndKeepsThemFound) {
    // deleted may hold unsorted, repeated or out-of-range indices; selectedAfter is -1 when the
    // selection should be gone.
    struct Case {
        std::vector<int> deleted;
        int selected;
        std::vector<Text> left;
        int selectedAfter;
    };
    // First row: duplicates, 9 and -1 are ignored, so B and D go and E, once at row 4, is selected
    // at row 2. Second: the selected row is deleted. Third: nothing changes.
    const Case cases[] = {
        {{3, 1, 1, 9, -1}, 4, {"A", "C", "E"}, 2},
        {{0}, 0, {"B", "C", "D", "E"}, -1},
        {{}, 2, {"A", "B", "C", "D", "E"}, 2},
    };
    for (const Case& c : cases) {
        ReportList list = CompanyList();
        for (const char* label : {"A", "B", "C", "D", "E"})
            AppendLabelled(list, label);
        // Row E gets a contact, to show that cells move with their row rather than staying at a
        // fixed index.
        list.SetCellText(4, 1, "e's contact");
        list.SelectRow(c.selected);
        // DeleteRows returns one entry per row actually removed, for example 5 - 3 = 2 in the
        // first case.
        EXPECT_EQ(list.DeleteRows(c.deleted).size(), 5 - c.left.size());
        ASSERT_EQ(list.RowCount(), static_cast<int>(c.left.size()));
        for (int row = 0; row < list.RowCount(); ++row) {
            EXPECT_EQ(list.GetCellText(row, 0), c.left[row]);
            EXPECT_EQ(list.FindRow(c.left[row]), row) << c.left[row];
        }
        EXPECT_EQ(list.SelectedRow(), c.selectedAfter);
        for (const char* gone : {"B", "D"}) {
            const bool left = std::find(c.left.begin(), c.left.end(), gone) != c.left.end();
            EXPECT_EQ(list.FindRow(gone) != -1, left) << gone;
        }
        EXPECT_EQ(list.GetCellText(list.FindRow("e"), 1), "e's contact");
        // A surviving "B" is still found first at its old row; otherwise the new "B" is the last
        // row.
        const auto kept = std::find(c.left.begin(), c.left.end(), "B");
        AppendLabelled(list, "B");
        EXPECT_EQ(list.FindRow("b"), kept != c.left.end() ? static_cast<int>(kept - c.left.begin())
                                                          : list.RowCount() - 1)
            << "a deleted title is taken again";
    }
}

}  // namespace
}  // namespace lodexa
