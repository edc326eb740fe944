/*
 * Implements the UserDialogs questions with Qt widgets. The GBK texts of each request are turned
 * into QStrings, and the dialog runs modally through exec(). Its result is mapped back to the
 * program's answer types. The message box, the non-native save dialog and the keyword queue dialog
 * each run to completion before their method returns.
 */
#include "app/qt_user_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/keyword_queue_dialog.h"
#include "app/qt_text.h"

namespace lodexa {
namespace {

// Any icon other than Question or Stop, None included, is shown with no icon.
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::Stop:
            return QMessageBox::Critical;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// "description|pattern" becomes Qt's "description (pattern)".
QString ToQtFilter(const Text& filter) {
    const QStringList parts = ToQString(filter).split(QLatin1Char('|'));
    // Without a bar, the whole text is the filter. For example, "*.txt" stays "*.txt", while
    // "Text|*.txt" gives "Text (*.txt)". Any parts after the second are dropped.
    if (parts.size() < 2) return parts.value(0);
    return parts[0] + QStringLiteral(" (") + parts[1] + QLatin1Char(')');
}

}  // namespace

MessageAnswer QtUserDialogs::ShowMessage(const MessageRequest& request) {
    // Owned by no window, modal for the whole program.
    QString text = ToQString(request.text);
    // CRLF pairs become single line feeds before the text reaches the box.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(ToQtIcon(request.icon), ToQString(request.title), text,
                    request.buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                                             : QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    if (request.buttons == MessageButtons::YesNo) {
        box.setDefaultButton(request.defaultAnswer == MessageAnswer::No ? QMessageBox::No
                                                                        : QMessageBox::Yes);
    }
    switch (box.exec()) {
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        // Closing the box without a button, for example with Escape, counts as No for a yes/no
        // question and as Ok otherwise.
        default:
            return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
}

std::optional<std::string> QtUserDialogs::AskSaveFile(const SaveFileRequest& request) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The filter entry reads as its description alone.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(ToQtFilter(request.filter));
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    dialog.setDirectory(QString::fromStdString(request.initialFolder));
    if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
    // The folder of a typed path must exist; the dialog asks again until it does.
    while (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString path = dialog.selectedFiles().first();
        const QFileInfo file(path);
        if (file.absoluteDir().exists()) return QDir::toNativeSeparators(path).toStdString();
        QMessageBox::warning(
            &dialog, dialog.windowTitle(),
            QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(file.absolutePath()),
                                         QString::fromUtf16(u"路径不存在。请检查路径是否正确。")));
    }
    return std::nullopt;
}

std::optional<KeywordLines> QtUserDialogs::AskKeywords(const KeywordLines& prefill) {
    // The dialog starts filled with prefill; a cancel returns no lines at all rather than the
    // prefill.
    KeywordQueueDialog dialog(prefill);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Lines();
}

}  // namespace lodexa
