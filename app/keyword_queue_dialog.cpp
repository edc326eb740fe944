/*
 * Builds an application-modal dialog whose text box holds the given keywords, one per line, with
 * the cursor at the end. Lines reads the box back, split at each line break.
 */
#include "app/keyword_queue_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/qt_text.h"

namespace lodexa {

KeywordQueueDialog::KeywordQueueDialog(const KeywordLines& prefill, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("批量关键词"));
    setWindowTitle(Q(u"批量关键词"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Q(u"每行一个关键词，按顺序逐个采集："), this));
    lines_ = new QPlainTextEdit(this);
    QStringList text;
    for (const std::u16string& line : prefill)
        text.append(QString::fromStdU16String(line));
    // Joining with line breaks puts each prefill entry on its own line, matching the split in
    // Lines.
    lines_->setPlainText(text.join(QLatin1Char('\n')));
    lines_->moveCursor(QTextCursor::End);
    layout->addWidget(lines_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Q(u"确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Q(u"取消"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter starts a new line; Ctrl+Enter accepts, on either Enter key.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        connect(new QShortcut(QKeySequence(Qt::CTRL | key), this), &QShortcut::activated, this,
                &QDialog::accept);
    }
    resize(320, 300);
}

KeywordLines KeywordQueueDialog::Lines() const {
    KeywordLines lines;
    // Empty lines are kept: the text a, a blank line, b and then a final line break gives four
    // entries, the second and last empty; an empty box gives one empty entry.
    for (const QString& line : lines_->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdU16String());
    return lines;
}

}  // namespace lodexa
