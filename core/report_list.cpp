/*
 * Keeps rows of GBK cells under titled columns, one optional selected row and an index from
 * case-folded column-0 text to its rows, telling an optional listener of each change. Appends and
 * cell edits update the index entry by entry; a delete rebuilds it.
 */
#include "core/report_list.h"

#include <algorithm>
#include <utility>

namespace lodexa {
namespace {

const Text kEmptyText;

}  // namespace

ReportList::ReportList(std::vector<Text> columnTitles) : titles_(std::move(columnTitles)) {}

// The new index is the row count before growing; its empty label is indexed so FindRow of an empty
// text finds blank rows.
int ReportList::AppendRow() {
    const int row = RowCount();
    if (listener_ != nullptr) listener_->RowAboutToBeAppended(row);
    rows_.emplace_back(titles_.size());
    IndexLabel(row, kEmptyText);
    if (listener_ != nullptr) listener_->RowAppended();
    return row;
}

void ReportList::AppendRows(std::vector<std::vector<Text>> rows) {
    if (rows.empty()) return;
    rows_.reserve(rows_.size() + rows.size());
    for (auto& row : rows) {
        row.resize(titles_.size());
        // RowCount() is the index this row is about to get; with no columns the row is empty and
        // indexed under the empty text.
        IndexLabel(RowCount(), row.empty() ? kEmptyText : row[0]);
        rows_.push_back(std::move(row));
    }
    if (listener_ != nullptr) listener_->RowsAppended();
}

void ReportList::SetCellText(int row, int column, const Text& text) {
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount()) return;
    Text& cell = rows_[row][column];
    // The old label leaves the index before the cell changes, since its key is the cell's current
    // text.
    if (column == 0) {
        UnindexLabel(row, cell);
        IndexLabel(row, text);
    }
    cell = text;
    if (listener_ != nullptr) listener_->CellChanged(row, column);
}

const Text& ReportList::ColumnTitle(int column) const {
    if (column < 0 || column >= ColumnCount()) return kEmptyText;
    return titles_[column];
}

void ReportList::SelectRow(int index) {
    if (index < -1 || index >= RowCount()) return;
    int previous = std::exchange(selected_, index);
    if (previous != index && listener_ != nullptr) listener_->SelectionChanged(previous, index);
}

int ReportList::FindRow(const Text& text) const {
    auto found = labelIndex_.find(AsciiLower(text));
    // Holders stay ascending and never empty, so front() is the lowest matching row.
    return found == labelIndex_.end() ? -1 : found->second.front();
}

std::vector<int> ReportList::DeleteRows(std::vector<int> rows) {
    // Cleaned first: {4, -2, 1, 4} becomes {1, 4}.
    std::erase_if(rows, [this](int row) { return row < 0 || row >= RowCount(); });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty()) return rows;
    if (listener_ != nullptr) listener_->RowsAboutToBeDeleted(rows);
    int kept = 0;
    auto deleted = rows.begin();
    for (int row = 0; row < RowCount(); ++row) {
        if (deleted != rows.end() && *deleted == row) {
            ++deleted;
            continue;
        }
        if (kept != row) rows_[kept] = std::move(rows_[row]);
        ++kept;
    }
    rows_.resize(static_cast<std::size_t>(kept));
    // A delete is the user's, rare and whole: the index is built again.
    labelIndex_.clear();
    // Each row after a deleted one has a new number, so old entries would point at the wrong rows.
    for (int row = 0; row < RowCount(); ++row)
        IndexLabel(row, GetCellText(row, 0));
    const int previous = selected_;
    if (selected_ != -1) {
        // With row 5 selected, deleting {1, 3} moves the selection to 3; deleting {5} clears it.
        const auto before = std::lower_bound(rows.begin(), rows.end(), selected_);
        selected_ = before != rows.end() && *before == selected_
                        ? -1
                        : selected_ - static_cast<int>(before - rows.begin());
    }
    if (listener_ != nullptr) {
        listener_->RowsDeleted();
        if (previous != selected_) listener_->SelectionChanged(previous, selected_);
    }
    return rows;
}

void ReportList::DeleteAllRows() {
    if (rows_.empty()) return;
    if (listener_ != nullptr) listener_->AllRowsAboutToBeDeleted();
    rows_.clear();
    labelIndex_.clear();
    // The selection goes to -1 without a SelectionChanged call.
    selected_ = -1;
    if (listener_ != nullptr) listener_->AllRowsDeleted();
}

// Inserting at the upper bound keeps holders ascending; for rows labelled in append order that
// spot is the end.
void ReportList::IndexLabel(int row, const Text& label) {
    auto& holders = labelIndex_[AsciiLower(label)];
    // Rows are almost always labelled in the order they were appended.
    holders.insert(std::upper_bound(holders.begin(), holders.end(), row), row);
}

void ReportList::UnindexLabel(int row, const Text& label) {
    auto found = labelIndex_.find(AsciiLower(label));
    if (found == labelIndex_.end()) return;
    auto& holders = found->second;
    auto at = std::lower_bound(holders.begin(), holders.end(), row);
    if (at != holders.end() && *at == row) holders.erase(at);
    if (holders.empty()) labelIndex_.erase(found);
}

}  // namespace lodexa
