#pragma once
// "未能采集的公司": the companies the harvest could not take, each with its
// title, its page's address, why and its keyword, as the harvest keeps them:
// rows leave as companies are taken again. A window of its own beside the
// main one; its rows are copied as the lists' are (Ctrl+C).

#include <QDialog>

#include "core/report_list.h"

class QLabel;

namespace lodexa {

class ReportListView;

class NotTakenWindow : public QDialog {
public:
    NotTakenWindow(ReportList& list, QWidget* parent);

    ReportListView* View() const { return view_; }

private:
    void ShowCount();

    ReportListView* view_ = nullptr;
    QLabel* count_ = nullptr;
};

}  // namespace lodexa
