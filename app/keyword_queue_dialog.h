#pragma once
// "批量关键词": one keyword a line, accepted with its OK button or Ctrl+Enter.

#include <QDialog>

#include "core/user_dialogs.h"

class QPlainTextEdit;

namespace lodexa {

class KeywordQueueDialog : public QDialog {
public:
    explicit KeywordQueueDialog(const KeywordLines& prefill, QWidget* parent = nullptr);

    KeywordLines Lines() const;

private:
    QPlainTextEdit* lines_ = nullptr;
};

}  // namespace lodexa
