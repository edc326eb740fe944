#pragma once
// Dialogs for a window no one watches: every question answered yes, every save
// dialog cancelled.

#include "core/user_dialogs.h"

namespace lodexa {

class SilentDialogs : public UserDialogs {
public:
    MessageAnswer ShowMessage(const MessageRequest&) override { return MessageAnswer::Yes; }
    std::optional<std::string> AskSaveFile(const SaveFileRequest&) override { return {}; }
    std::optional<KeywordLines> AskKeywords(const KeywordLines&) override { return {}; }
};

}  // namespace lodexa
