#pragma once
// The order a list view shows its list's rows in: the harvest's own, or sorted
// by one column under the Chinese collation (pinyin order, digits compared as
// numbers), equal cells keeping the harvest's order. It holds the rows the
// view knows of; the list's later rows join it one by one, each at its place.

#include <QCollator>

#include <vector>

#include "core/report_list.h"

namespace lodexa {

class ViewOrder {
public:
    explicit ViewOrder(const ReportList& list);

    bool Sorted() const { return column_ >= 0; }
    int Column() const { return column_; }
    bool Descending() const { return descending_; }

    // Orders the list's first `rows` rows by `column`, or as harvested for -1.
    void Sort(int column, bool descending, int rows);
    // The list's row shown at `viewRow`, and the reverse.
    int ListRow(int viewRow) const { return Sorted() ? rows_[viewRow] : viewRow; }
    int ViewRow(int listRow) const;
    // The list's rows in the view's order; none while unsorted.
    const std::vector<int>& Rows() const { return rows_; }

    // Where the list's next row goes, then putting it there.
    int PlaceOf(int listRow);
    void Insert(int viewRow, int listRow);
    // The list's row `listRow`, shown, has a new text in the sort column:
    // returns the view row it goes to, counted without it; then moving it.
    int Rekey(int listRow);
    void Move(int from, int to);
    // The list deleted `listRows`, ascending; the view knew its first `rows`.
    void Deleted(const std::vector<int>& listRows, int rows);
    // The list was emptied; the column stays.
    void Clear();

private:
    bool Before(int left, int right) const;
    void AddKey(int listRow);

    const ReportList& list_;
    QCollator collator_;
    int column_ = -1;
    bool descending_ = false;
    // The sort column's keys, by the list's row.
    std::vector<QCollatorSortKey> keys_;
    // The list's rows, by view row, while sorted.
    std::vector<int> rows_;
    // The reverse of rows_, built again when asked after a change.
    mutable std::vector<int> viewRows_;
};

}  // namespace lodexa
