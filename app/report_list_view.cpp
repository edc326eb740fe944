#include "app/report_list_view.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QToolTip>

#include <utility>

#include "app/qt_text.h"

namespace lodexa {

namespace {

// Appended rows and a moved selection reach the screen within this time, or,
// when rows land below the visible ones, the scroll bar does within the longer
// one: a few repaints a second however fast the walks go.
constexpr int kShowRowsAfterMs = 200;
constexpr int kShowRowsBelowAfterMs = 1000;

}  // namespace

ReportListModel::ReportListModel(ReportList& list, QObject* parent)
    : QAbstractTableModel(parent),
      list_(list),
      shownRows_(list.RowCount()),
      showTimer_(new QTimer(this)) {
    showTimer_->setSingleShot(true);
    connect(showTimer_, &QTimer::timeout, this, [this] { ShowAppendedRows(); });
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
    return ToQString(list_.GetCellText(index.row(), index.column()));
}

QVariant ReportListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return ToQString(list_.ColumnTitle(section));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

void ReportListModel::RowAboutToBeAppended(int) {}

void ReportListModel::RowAppended() {
    if (showTimer_->isActive()) return;
    const bool shows = !wouldShowRow || wouldShowRow(shownRows_);
    showTimer_->start(shows ? kShowRowsAfterMs : kShowRowsBelowAfterMs);
}

void ReportListModel::RowsAppended() {
    ShowAppendedRows();
}

void ReportListModel::ShowAppendedRows() {
    showTimer_->stop();
    if (list_.RowCount() > shownRows_) {
        beginInsertRows({}, shownRows_, list_.RowCount() - 1);
        shownRows_ = list_.RowCount();
        endInsertRows();
    }
    const std::optional<int> selection = std::exchange(waitingSelection_, std::nullopt);
    if (selection && onSelectionChanged) onSelectionChanged(*selection);
}

void ReportListModel::CellChanged(int row, int column) {
    if (row >= shownRows_) return;
    const QModelIndex cell = index(row, column);
    Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

void ReportListModel::AllRowsAboutToBeDeleted() {
    beginResetModel();
}

void ReportListModel::AllRowsDeleted() {
    showTimer_->stop();
    shownRows_ = 0;
    waitingSelection_.reset();
    endResetModel();
}

// The detail walk moves the work list's selection at every company it visits;
// the view follows with the rows, not at every step.
void ReportListModel::SelectionChanged(int, int current) {
    waitingSelection_ = current;
    if (!showTimer_->isActive()) showTimer_->start(kShowRowsAfterMs);
}

ReportListView::ReportListView(ReportList& list, const std::vector<int>& columnWidths,
                               QWidget* parent)
    : QTableView(parent), list_(list), model_(new ReportListModel(list, this)) {
    setModel(model_);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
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
        const int lastShown = rowAt(viewport()->height() - 1);
        return lastShown == -1 || row <= lastShown;
    };
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.row() != list_.SelectedRow()) {
                    list_.SelectRow(current.row());
                }
            });

    connect(this, &QAbstractItemView::doubleClicked, this, [this] { Q_EMIT DoubleClicked(); });
}

void ReportListView::contextMenuEvent(QContextMenuEvent* event) {
    Q_EMIT MenuRequested(event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                     : SelectedRowPoint());
    event->accept();
}

void ReportListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        Q_EMIT MenuRequested(SelectedRowPoint());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

QPoint ReportListView::SelectedRowPoint() const {
    const QModelIndex selected = model_->index(list_.SelectedRow(), 0);
    const QRect row = selected.isValid() ? visualRect(selected) : QRect();
    return viewport()->mapToGlobal(row.isValid() ? row.bottomLeft() : QPoint(0, 0));
}

bool ReportListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex cell = indexAt(help->pos());
    const QString text = cell.data().toString();
    // The delegate leaves a few pixels of margin on each side of the text.
    constexpr int kMargins = 8;
    if (!text.isEmpty() &&
        fontMetrics().horizontalAdvance(text) + kMargins > visualRect(cell).width()) {
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(cell));
    } else {
        QToolTip::hideText();
    }
    return true;
}

void ReportListView::ShowSelection(int row) {
    if (row < 0) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        return;
    }
    selectionModel()->setCurrentIndex(
        model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace lodexa
