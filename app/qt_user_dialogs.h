#pragma once
// The program's modal questions as real dialogs: Qt's message box and Qt's
// own save dialog, which behaves the same on every desktop, and the keyword
// queue's dialog.

#include "core/user_dialogs.h"

namespace lodexa {

class QtUserDialogs : public UserDialogs {
public:
    MessageAnswer ShowMessage(const MessageRequest& request) override;
    std::optional<std::string> AskSaveFile(const SaveFileRequest& request) override;
    std::optional<KeywordLines> AskKeywords(const KeywordLines& prefill) override;
};

}  // namespace lodexa
