/*
 * Builds a dialog from a count label, a ReportListView over the given list with fixed column
 * widths, and a hint line. The count is read back from the view's model whenever it inserts,
 * removes or resets rows, and once at construction, so it always matches the rows the view holds.
 */
#include "app/not_taken_window.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/qt_text.h"
#include "app/report_list_view.h"

namespace lodexa {
namespace {

// Title, address, why, keyword.
const std::vector<int> kWidths = {200, 260, 130, 100};

}  // namespace

NotTakenWindow::NotTakenWindow(ReportList& list, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("未能采集的公司"));
    setWindowTitle(Q(u"未能采集的公司"));
    auto* layout = new QVBoxLayout(this);
    count_ = new QLabel(this);
    layout->addWidget(count_);
    view_ = new ReportListView(list, kWidths, this);
    view_->setObjectName(QStringLiteral("未能采集列表"));
    layout->addWidget(view_);
    auto* hint =
        new QLabel(Q(u"选中后按 Ctrl+C 复制；“重新下载失败项”再次下载未能下载的公司"), this);
    layout->addWidget(hint);
    // The count follows the rows the view shows.
    QAbstractItemModel* model = view_->model();
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, [this] { ShowCount(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { ShowCount(); });
    ShowCount();
    resize(760, 420);
}

void NotTakenWindow::ShowCount() {
    const int rows = view_->model()->rowCount();
    // Zero rows get a sentence of their own instead of a count of 0; for example, 3 rows give the
    // count text with 3 in it.
    const QString text =
        rows == 0 ? Q(u"没有未能采集的公司") : Q(u"共 ") + QString::number(rows) + Q(u" 家");
    if (count_->text() != text) count_->setText(text);
}

}  // namespace lodexa
