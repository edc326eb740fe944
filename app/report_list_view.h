#pragma once
// A report-style list view over a ReportList: the list holds the rows and its
// selection, which the view shows; the user's own selection, of any rows, is
// the view's, for copying and deleting them, and never moves the list's.

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QTableView>
#include <QTimer>
#include <optional>
#include <vector>

#include "app/view_order.h"
#include "core/report_list.h"

namespace lodexa {

// Rows appended to the list reach the view together, a few dozen times a
// second at most, however fast a walk appends them: a view told of every row
// would repaint for each. Rows that land below the visible part of the view
// move only its scroll bar and wait longer. Rows appended together at once
// reach it at once. Sorted, the rows keep their places as more are appended:
// each new one is put at its own.
class ReportListModel : public QAbstractTableModel, public ReportListListener {
public:
    ReportListModel(ReportList& list, QObject* parent);
    ~ReportListModel() override;

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void RowAboutToBeAppended(int row) override;
    void RowAppended() override;
    void RowsAppended() override;
    void CellChanged(int row, int column) override;
    void AllRowsAboutToBeDeleted() override;
    void AllRowsDeleted() override;
    void RowsAboutToBeDeleted(const std::vector<int>& rows) override;
    void RowsDeleted() override;
    void SelectionChanged(int previous, int current) override;

    // The list's selection, as a row of the view.
    std::function<void(int current)> onSelectionChanged;
    // True when the view would show `row` without scrolling.
    std::function<bool(int row)> wouldShowRow;

    // Tells the view of the rows appended since it last heard.
    void ShowAppendedRows();

    // Sorts by `column`, or back to the harvest's order for -1.
    void SortBy(int column, bool descending);
    const ViewOrder& Order() const { return order_; }

private:
    void ShowSelectedRow();

    ReportList& list_;
    ViewOrder order_;
    // The rows a delete takes, between its two announcements.
    std::vector<int> deleting_;
    // The rows the view knows of; the list's later rows wait for the timer.
    int shownRows_ = 0;
    // The list's selection, held back while it lies among the waiting rows.
    std::optional<int> waitingSelection_;
    QTimer* showTimer_;
};

class ReportListView : public QTableView {
    Q_OBJECT
public:
    ReportListView(ReportList& list, const std::vector<int>& columnWidths, QWidget* parent);

    // A click on a column's title sorts by it, a second turns the order round,
    // a third gives back the harvest's order.
    void AllowSorting();
    // The list's rows in the order shown, with those appended meanwhile at
    // their places; none while the harvest's order is shown.
    std::vector<int> ShownOrder();
    // The list's rows the user selected, ascending.
    std::vector<int> SelectedListRows() const;
    // The selected rows in the order shown, one line each ending "\r\n", their
    // cells in the order of the columns shown, separated by tabs.
    QString SelectedRowsText() const;
    // The cell the menu was opened on: the one under the mouse, or the
    // current one for the keyboard; empty when none.
    QString MenuCellText() const;
    void CopySelectedRows() const;

Q_SIGNALS:
    // The user asks for the lists' menu: a right click, the menu key or
    // Shift+F10. `at` is the point on the screen where it opens: the mouse, or
    // the selected row for the keyboard.
    void MenuRequested(QPoint at);
    void DoubleClicked();
    // The Delete key.
    void DeleteRequested();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A cell too narrow for its text shows the whole text as a tooltip.
    bool viewportEvent(QEvent* event) override;
    // Rows that land above the first one shown push it down no further: the
    // view scrolls with it. A row that lands among selected ones is not selected.
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

private:
    void ShowSelection(int row);
    void SortByClicked(int column);
    // Where the keyboard's menu opens: under the selected row.
    QPoint SelectedRowPoint() const;

    ReportListModel* model_;
    QPersistentModelIndex menuCell_;
};

}  // namespace lodexa
