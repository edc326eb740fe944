#pragma once
// A report-style list view over a ReportList: the list holds the rows and the
// selection, the view shows them and hands the user's selection back.

#include <QAbstractTableModel>
#include <QTableView>
#include <QTimer>
#include <optional>

#include "core/report_list.h"

namespace lodexa {

// Rows appended to the list reach the view together, a few dozen times a
// second at most, however fast a walk appends them: a view told of every row
// would repaint for each. Rows that land below the visible part of the view
// move only its scroll bar and wait longer. Rows appended together at once
// reach it at once.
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
    void SelectionChanged(int previous, int current) override;

    std::function<void(int current)> onSelectionChanged;
    // True when the view would show `row` without scrolling.
    std::function<bool(int row)> wouldShowRow;

    // Tells the view of the rows appended since it last heard.
    void ShowAppendedRows();

private:
    ReportList& list_;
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

Q_SIGNALS:
    // The user asks for the lists' menu: a right click, the menu key or
    // Shift+F10. `at` is the point on the screen where it opens: the mouse, or
    // the selected row for the keyboard.
    void MenuRequested(QPoint at);
    void DoubleClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A cell too narrow for its text shows the whole text as a tooltip.
    bool viewportEvent(QEvent* event) override;

private:
    void ShowSelection(int row);
    // Where the keyboard's menu opens: under the selected row.
    QPoint SelectedRowPoint() const;

    ReportList& list_;
    ReportListModel* model_;
};

}  // namespace lodexa
