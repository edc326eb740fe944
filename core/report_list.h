#pragma once
// A report-style list: rows of GBK cells and at most one selected row. The
// harvesters and exports work on it directly; the window shows it through a
// view that listens to its changes.

#include <string>
#include <unordered_map>
#include <vector>

#include "core/text.h"

namespace lodexa {

// What a view needs to hear to stay in step with a list.
class ReportListListener {
public:
    virtual ~ReportListListener() = default;
    // Each change is announced before and after it happens.
    virtual void RowAboutToBeAppended(int row) = 0;
    virtual void RowAppended() = 0;
    // Rows appended together by AppendRows, announced once they are in.
    virtual void RowsAppended() = 0;
    virtual void CellChanged(int row, int column) = 0;
    virtual void AllRowsAboutToBeDeleted() = 0;
    virtual void AllRowsDeleted() = 0;
    // `rows`, ascending, go; the rows after them move up.
    virtual void RowsAboutToBeDeleted(const std::vector<int>& rows) = 0;
    virtual void RowsDeleted() = 0;
    virtual void SelectionChanged(int previous, int current) = 0;
};

class ReportList {
public:
    explicit ReportList(std::vector<Text> columnTitles);
    ReportList(const ReportList&) = delete;
    ReportList& operator=(const ReportList&) = delete;

    void SetListener(ReportListListener* listener) { listener_ = listener; }

    // Appends a row of empty cells and returns its index.
    int AppendRow();
    // Appends `rows` at once, each cut or filled up to the list's columns.
    void AppendRows(std::vector<std::vector<Text>> rows);
    void SetCellText(int row, int column, const Text& text);
    // The empty text for row -1 or any row or column that does not exist.
    // Inline: the journal copies every cell a step appends.
    const Text& GetCellText(int row, int column) const {
        if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return kEmpty;
        return rows_[row][column];
    }
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColumnCount() const { return static_cast<int>(titles_.size()); }
    const Text& ColumnTitle(int column) const;

    // -1 when no row is selected.
    int SelectedRow() const { return selected_; }
    // 0 to RowCount()-1 selects that row alone; -1 deselects; anything else
    // changes nothing, so a walk driven by the selection waits on the last row.
    void SelectRow(int index);

    // First row whose column-0 text equals `text` as a whole, ignoring ASCII
    // letter case; -1 when none. An index lookup, whatever the list's length.
    int FindRow(const Text& text) const;

    // Deletes the rows at `rows` and returns those that went, ascending;
    // indexes outside the list are ignored. The rows after them move up, with
    // the selection.
    std::vector<int> DeleteRows(std::vector<int> rows);
    void DeleteAllRows();

private:
    static inline const Text kEmpty;

    void IndexLabel(int row, const Text& label);
    void UnindexLabel(int row, const Text& label);

    std::vector<Text> titles_;
    std::vector<std::vector<Text>> rows_;
    int selected_ = -1;
    // Folded column-0 text -> the rows holding it, in ascending order.
    std::unordered_map<Text, std::vector<int>> labelIndex_;
    ReportListListener* listener_ = nullptr;
};

}  // namespace lodexa
