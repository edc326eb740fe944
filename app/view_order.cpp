/*
 * Keeps one collation key per known list row in keys_, indexed by list row, and the view's order
 * in rows_, with viewRows_ as a lazily rebuilt reverse. Sort builds both at once. After that, a
 * new row arrives through PlaceOf then Insert, a changed cell through Rekey then Move, and
 * removals through Deleted. Before compares keys and breaks ties by list row, so the order is
 * total.
 */
#include "app/view_order.h"

#include <QLocale>
#include <algorithm>
#include <numeric>

#include "app/qt_text.h"

namespace lodexa {

ViewOrder::ViewOrder(const ReportList& list)
    : list_(list), collator_(QLocale(QLocale::Chinese, QLocale::China)) {
    collator_.setNumericMode(true);
}

void ViewOrder::Sort(int column, bool descending, int rows) {
    viewRows_.clear();
    // -1 returns to the harvest's order, where ListRow and ViewRow hand rows back unchanged.
    if (column < 0) {
        column_ = -1;
        keys_.clear();
        rows_.clear();
        return;
    }
    // The same column again only turns the order round: equal cells, ordered
    // by their rows, turn round with it.
    if (column == column_) {
        if (descending != descending_) std::reverse(rows_.begin(), rows_.end());
        descending_ = descending;
        return;
    }
    column_ = column;
    descending_ = descending;
    keys_.clear();
    keys_.reserve(static_cast<std::size_t>(rows));
    // AddKey appends, so after this loop keys_[row] is the key of list row row.
    for (int row = 0; row < rows; ++row)
        AddKey(row);
    rows_.resize(static_cast<std::size_t>(rows));
    std::iota(rows_.begin(), rows_.end(), 0);
    std::sort(rows_.begin(), rows_.end(),
              [this](int left, int right) { return Before(left, right); });
}

int ViewOrder::ViewRow(int listRow) const {
    if (!Sorted()) return listRow;
    // Sort, Insert, Move and Deleted empty viewRows_, so a size mismatch marks it stale. Rekey
    // leaves rows_ as it found it and needs no rebuild.
    if (viewRows_.size() != rows_.size()) {
        viewRows_.resize(rows_.size());
        for (std::size_t at = 0; at < rows_.size(); ++at)
            viewRows_[static_cast<std::size_t>(rows_[at])] = static_cast<int>(at);
    }
    return listRow >= 0 && listRow < static_cast<int>(viewRows_.size()) ? viewRows_[listRow] : -1;
}

int ViewOrder::PlaceOf(int listRow) {
    // The key goes in before the search, because Before reads keys_[listRow].
    AddKey(listRow);
    return static_cast<int>(
        std::upper_bound(rows_.begin(), rows_.end(), listRow,
                         [this](int left, int right) { return Before(left, right); }) -
        rows_.begin());
}

void ViewOrder::Insert(int viewRow, int listRow) {
    rows_.insert(rows_.begin() + viewRow, listRow);
    viewRows_.clear();
}

int ViewOrder::Rekey(int listRow) {
    keys_[static_cast<std::size_t>(listRow)] =
        collator_.sortKey(ToQString(list_.GetCellText(listRow, column_)));
    const int from = ViewRow(listRow);
    // Taken out so the search counts positions without it, as Move expects. It is put back at the
    // same place, so rows_ is unchanged until Move.
    rows_.erase(rows_.begin() + from);
    const int to = static_cast<int>(
        std::upper_bound(rows_.begin(), rows_.end(), listRow,
                         [this](int left, int right) { return Before(left, right); }) -
        rows_.begin());
    rows_.insert(rows_.begin() + from, listRow);
    return to;
}

void ViewOrder::Move(int from, int to) {
    const int listRow = rows_[static_cast<std::size_t>(from)];
    rows_.erase(rows_.begin() + from);
    rows_.insert(rows_.begin() + to, listRow);
    viewRows_.clear();
}

void ViewOrder::Deleted(const std::vector<int>& listRows, int rows) {
    if (!Sorted()) return;
    // Each row's new number: the rows deleted before it are gone; -1 for a
    // deleted one.
    std::vector<int> renumbered(static_cast<std::size_t>(rows));
    // Walks the ascending deleted rows alongside the list. For example, 5 rows with {1, 3} deleted
    // give renumbered 0, -1, 1, -1, 2.
    auto deleted = listRows.begin();
    for (int row = 0, kept = 0; row < rows; ++row) {
        const bool goes = deleted != listRows.end() && *deleted == row;
        if (goes) ++deleted;
        renumbered[static_cast<std::size_t>(row)] = goes ? -1 : kept++;
    }
    std::erase_if(rows_, [&](int row) { return renumbered[static_cast<std::size_t>(row)] < 0; });
    for (int& row : rows_)
        row = renumbered[static_cast<std::size_t>(row)];
    std::vector<QCollatorSortKey> keys;
    keys.reserve(rows_.size());
    // Surviving keys keep their old order, so keys_ stays indexed by the new row numbers.
    for (int row = 0; row < rows; ++row) {
        if (renumbered[static_cast<std::size_t>(row)] >= 0)
            keys.push_back(std::move(keys_[static_cast<std::size_t>(row)]));
    }
    keys_ = std::move(keys);
    viewRows_.clear();
}

void ViewOrder::Clear() {
    keys_.clear();
    rows_.clear();
    viewRows_.clear();
}

bool ViewOrder::Before(int left, int right) const {
    const int order =
        keys_[static_cast<std::size_t>(left)].compare(keys_[static_cast<std::size_t>(right)]);
    if (order != 0) return descending_ ? order > 0 : order < 0;
    // Ties fall back to list row, turned round with the order. This is why reversing rows_ in Sort
    // matches sorting again.
    return descending_ ? left > right : left < right;
}

// Keys are added in the list's order: `listRow` is the next one.
void ViewOrder::AddKey(int listRow) {
    keys_.push_back(collator_.sortKey(ToQString(list_.GetCellText(listRow, column_))));
}

}  // namespace lodexa
