#include "core/report_list.h"

#include <gtest/gtest.h>

namespace lodexa {
namespace {

ReportList CompanyList() {
    return ReportList({"name", "contact"});
}

void AppendLabelled(ReportList& list, const Text& label) {
    list.SetCellText(list.AppendRow(), 0, label);
}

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

}  // namespace
}  // namespace lodexa
