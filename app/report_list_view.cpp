/*
 * Adapts a ReportList to Qt's model/view. ReportListModel listens to the list, holds appended rows
 * back behind a single-shot timer, and maps view rows to list rows through a ViewOrder.
 * ReportListView shows the model as a row-selecting table. The list's selection reaches the view
 * through onSelectionChanged, and the model asks the view through wouldShowRow which delay to use.
 */
#include "app/report_list_view.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "app/qt_text.h"

namespace lodexa {

namespace {

// Appended rows and a moved selection reach the screen within this time, or,
// when rows land below the visible ones, the scroll bar does within the longer
// one: a few repaints a second however fast the walks go.
constexpr int kShowRowsAfterMs = 200;
constexpr int kShowRowsBelowAfterMs = 1000;

// A cell's text as one cell of a pasted table: a tab or a line break in it
// would start another cell or row.
QString AsPastedCell(QString text) {
    // For example, "a<tab>b" becomes "a b", so a copied row pastes back as one row of cells.
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    }
    return text;
}

}  // namespace

// shownRows_ starts at the list's current row count, so rows that existed before the model are
// shown at once rather than waiting for the timer.
ReportListModel::ReportListModel(ReportList& list, QObject* parent)
    : QAbstractTableModel(parent),
      list_(list),
      order_(list),
      shownRows_(list.RowCount()),
      showTimer_(new QTimer(this)) {
    showTimer_->setSingleShot(true);
    connect(showTimer_, &QTimer::timeout, this, [this] { ShowAppendedRows(); });
    // The model registers as the list's listener, and the destructor unregisters it, so the list
    // does not call a destroyed model.
    list_.SetListener(this);
}

ReportListModel::~ReportListModel() {
    list_.SetListener(nullptr);
}

int ReportListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows_;
}

int ReportListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : list_.ColumnCount();
}

QVariant ReportListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    // The view row is turned into a list row through order_, so a sorted view reads the right list
    // row.
    return ToQString(list_.GetCellText(order_.ListRow(index.row()), index.column()));
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return ToQString(list_.ColumnTitle(section));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void ReportListModel::RowAboutToBeAppended(int) {}

void ReportListModel::RowAppended() {
    // A running timer already covers this row; only the first append after a flush starts it.
    if (showTimer_->isActive()) return;
    // Without a wouldShowRow callback, rows count as visible and get the short delay. For example,
    // with 30 rows shown and row 30 off screen, the timer waits 1000 ms.
    const bool shows = !wouldShowRow || wouldShowRow(shownRows_);
    showTimer_->start(shows ? kShowRowsAfterMs : kShowRowsBelowAfterMs);
}

void ReportListModel::RowsAppended() {
    ShowAppendedRows();
}

// Sorted, each row is put at its place on its own: a few a time, while the
// harvest runs.
void ReportListModel::ShowAppendedRows() {
    showTimer_->stop();
    // Unsorted, one insert covers every waiting row at the end. For example, 10 shown rows and 14
    // list rows insert rows 10 to 13, which leaves the loop below nothing to do.
    if (list_.RowCount() > shownRows_ && !order_.Sorted()) {
        beginInsertRows({}, shownRows_, list_.RowCount() - 1);
        shownRows_ = list_.RowCount();
        endInsertRows();
    }
    // Sorted, PlaceOf gives each waiting list row its place, and the row is inserted there alone,
    // so each begin/end pair covers exactly one row.
    while (list_.RowCount() > shownRows_) {
        const int place = order_.PlaceOf(shownRows_);
        beginInsertRows({}, place, place);
        order_.Insert(place, shownRows_);
        ++shownRows_;
        endInsertRows();
    }
    // A selection that arrived while rows waited is shown only now, when its row may be among the
    // shown ones.
    if (waitingSelection_) ShowSelectedRow();
    waitingSelection_.reset();
}

void ReportListModel::CellChanged(int row, int column) {
    // Changes to rows the view does not hold yet are dropped; the row shows its current text once
    // it is inserted.
    if (row >= shownRows_) return;
    if (column == order_.Column()) {
        const int from = order_.ViewRow(row);
        const int to = order_.Rekey(row);
        if (to != from) {
            // Qt takes the destination as a place before the removal, so a downward move passes to
            // + 1. For example, moving row 2 to row 5 passes 6.
            beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
            order_.Move(from, to);
            endMoveRows();
        }
    }
    // The view row is read after any move, so the signal names the cell where the row now is.
    const QModelIndex cell = index(order_.ViewRow(row), column);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

void ReportListModel::AllRowsAboutToBeDeleted() {
    beginResetModel();
}

void ReportListModel::AllRowsDeleted() {
    showTimer_->stop();
    shownRows_ = 0;
    order_.Clear();
    waitingSelection_.reset();
    endResetModel();
}

// Rows deleted by hand are few and rare: the view starts again from the rows
// left, in the same order.
void ReportListModel::RowsAboutToBeDeleted(const std::vector<int>& rows) {
    beginResetModel();
    // The rows are kept until RowsDeleted, since RowsDeleted itself carries none.
    deleting_ = rows;
}

void ReportListModel::RowsDeleted() {
    order_.Deleted(deleting_, shownRows_);
    // Only deleted rows below shownRows_ reduce it, and lower_bound needs deleting_ in ascending
    // order. For example, deleting rows 2, 7 and 12 with 10 rows shown leaves 8.
    shownRows_ -= static_cast<int>(
        std::lower_bound(deleting_.begin(), deleting_.end(), shownRows_) - deleting_.begin());
    deleting_.clear();
    waitingSelection_.reset();
    endResetModel();
    // After the reset, waiting rows are shown at once and the list's selection is applied again,
    // because the reset cleared the view's selection.
    ShowAppendedRows();
    ShowSelectedRow();
}

// The detail walk moves the work list's selection at every company it visits;
// the view follows with the rows, not at every step.
void ReportListModel::SelectionChanged(int, int current) {
    waitingSelection_ = current;
    if (!showTimer_->isActive()) showTimer_->start(kShowRowsAfterMs);
}

void ReportListModel::ShowSelectedRow() {
    const int row = list_.SelectedRow();
    // A selected row that the view does not hold yet is not passed on.
    if (onSelectionChanged && row < shownRows_) onSelectionChanged(order_.ViewRow(row));
}

// The persistent indexes, the user's selection among them, follow their rows.
void ReportListModel::SortBy(int column, bool descending) {
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index is pinned to its list row before the sort and moved to that row's new
    // view place afterwards.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> listRows;
    listRows.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& at : before)
        listRows.push_back(order_.ListRow(at.row()));
    order_.Sort(column, descending, shownRows_);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after.push_back(
            index(order_.ViewRow(listRows[static_cast<std::size_t>(i)]), before[i].column()));
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

ReportListView::ReportListView(ReportList& list, const std::vector<int>& columnWidths,
                               QWidget* parent)
    : QTableView(parent), model_(new ReportListModel(list, this)) {
    setModel(model_);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setSortingEnabled(false);
    setWordWrap(false);
    setMouseTracking(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(0);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int column = 0; column < static_cast<int>(columnWidths.size()); ++column) {
        setColumnWidth(column, columnWidths[column]);
    }

    // The selection is not drawn while the list lacks focus.
    QPalette colours = palette();
    colours.setColor(QPalette::Inactive, QPalette::Highlight, colours.color(QPalette::Base));
    colours.setColor(QPalette::Inactive, QPalette::HighlightedText, colours.color(QPalette::Text));
    setPalette(colours);

    model_->onSelectionChanged = [this](int row) { ShowSelection(row); };
    model_->wouldShowRow = [this](int row) {
        if (!isVisible()) return false;
        // rowAt gives -1 when the viewport's bottom lies below the last row, that is, when all
        // rows fit; any new row then counts as shown.
        const int lastShown = rowAt(viewport()->height() - 1);
        return lastShown == -1 || row <= lastShown;
    };
    connect(this, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT DoubleClicked(); });
}

void ReportListView::AllowSorting() {
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { SortByClicked(column); });
}

void ReportListView::SortByClicked(int column) {
    const ViewOrder& order = model_->Order();
    int sortColumn = column;
    bool descending = false;
    if (order.Column() == column) {
        // For example, column 2 ascending becomes column 2 descending, and column 2 descending
        // becomes -1 with descending false, the harvest's order.
        sortColumn = order.Descending() ? -1 : column;
        descending = !order.Descending();
    }
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    model_->SortBy(sortColumn, descending);
    QGuiApplication::restoreOverrideCursor();
    // The indicator shows only while sorted, so that the titles look as
    // before until then.
    horizontalHeader()->setSortIndicatorShown(sortColumn >= 0);
    horizontalHeader()->setSortIndicator(sortColumn,
                                         descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

std::vector<int> ReportListView::ShownOrder() {
    model_->ShowAppendedRows();
    return model_->Order().Rows();
}

std::vector<int> ReportListView::SelectedListRows() const {
    std::vector<int> rows;
    for (const QModelIndex& selected : selectionModel()->selectedRows())
        rows.push_back(model_->Order().ListRow(selected.row()));
    // Sorting turns the selected rows into ascending list rows, since a sorted view maps them in
    // any order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString ReportListView::SelectedRowsText() const {
    QModelIndexList selected = selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const QHeaderView* header = horizontalHeader();
    QString text;
    for (const QModelIndex& row : selected) {
        bool first = true;
        for (int shown = 0; shown < header->count(); ++shown) {
            // Columns follow the header's visual order, so moved columns copy as they are shown.
            const int column = header->logicalIndex(shown);
            if (header->isSectionHidden(column)) continue;
            if (!first) text += u'\t';
            first = false;
            text += AsPastedCell(model_->index(row.row(), column).data().toString());
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

QString ReportListView::MenuCellText() const {
    return menuCell_.isValid() ? menuCell_.data().toString() : QString();
}

void ReportListView::CopySelectedRows() const {
    const QString text = SelectedRowsText();
    if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
}

void ReportListView::contextMenuEvent(QContextMenuEvent* event) {
    // The mouse uses the cell under the pointer. That cell is invalid over empty space, so
    // MenuCellText then gives an empty text.
    menuCell_ =
        event->reason() == QContextMenuEvent::Mouse ? indexAt(event->pos()) : currentIndex();
    Q_EMIT MenuRequested(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                     : SelectedRowPoint());
    event->accept();
}

void ReportListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        menuCell_ = currentIndex();
        Q_EMIT MenuRequested(SelectedRowPoint());
    } else if (event->matches(QKeySequence::Copy)) {
        CopySelectedRows();
    } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        // The view only signals a delete; the deleting itself is left to whoever listens.
        Q_EMIT DeleteRequested();
    } else {
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
}

QPoint ReportListView::SelectedRowPoint() const {
    const QModelIndex current = currentIndex();
    const QRect row = current.isValid() ? visualRect(current) : QRect();
    return viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
}

bool ReportListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex cell = indexAt(help->pos());
    const QString text = cell.data().toString();
    // The delegate leaves a few pixels of margin on each side of the text.
    constexpr int kMargins = 8;
    // The tooltip shows only when the text is too wide for the cell. For example, 95 px of text
    // plus 8 px of margin in a 100 px column shows it.
    if (!text.isEmpty() &&
        fontMetrics().horizontalAdvance(text) + kMargins > visualRect(cell).width()) {
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(cell));
    } else {
        QToolTip::hideText();
    }
    // Returning true consumes every tooltip event, so the table's own tooltip handling never runs.
    return true;
}

void ReportListView::rowsInserted(const QModelIndex& parent, int start, int end) {
    QTableView::rowsInserted(parent, start, end);
    const int count = end - start + 1;
    QItemSelectionModel* selection = selectionModel();
    // Only the first new row is checked; if it is selected, the whole new block is deselected
    // across all columns.
    if (selection->isRowSelected(start, parent)) {
        selection->select(QItemSelection(model_->index(start, 0),
                                         model_->index(end, model_->columnCount({}) - 1)),
                          QItemSelectionModel::Deselect);
    }
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    // When rows land at or above the top row, the bar moves on by their count, so the same rows
    // stay in sight. For example, a top of 40 with 5 rows inserted at 10 gives 45. This is skipped
    // when the new rows are all the model has.
    if (start <= top && model_->rowCount({}) > count) {
        // The geometry is updated first, so the bar's range already allows the new value.
        updateGeometries();
        bar->setValue(top + count);
    }
}

void ReportListView::ShowSelection(int row) {
    if (row < 0) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        return;
    }
    // ClearAndSelect with Rows replaces the user's selection with the whole row the list selected.
    selectionModel()->setCurrentIndex(
        model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace lodexa
