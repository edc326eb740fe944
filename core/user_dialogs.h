#pragma once
// The modal questions of the program: message boxes, the save dialog and the
// keyword queue's dialog. The window answers them with real dialogs; tests
// answer them in advance.

#include <optional>
#include <string>
#include <vector>

#include "core/text.h"

namespace lodexa {

enum class MessageIcon { None, Question, Stop };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    Text text;   // GBK
    Text title;  // GBK
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // The answer Enter gives to a question; Yes unless said otherwise.
    MessageAnswer defaultAnswer = MessageAnswer::Yes;
};

struct SaveFileRequest {
    Text filter;                // GBK, "description|pattern"
    std::string initialFolder;  // a local path
    std::string defaultSuffix;  // appended when a typed name has none
    std::string fileName;       // offered in the dialog; empty the first time
};

// Keywords one a line, as typed.
using KeywordLines = std::vector<std::u16string>;

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    virtual MessageAnswer ShowMessage(const MessageRequest& request) = 0;
    // The confirmed full path, or nothing when the user cancels. Replacing an
    // existing file has been confirmed by then.
    virtual std::optional<std::string> AskSaveFile(const SaveFileRequest& request) = 0;
    // "批量关键词", opened with `prefill`: the lines as accepted, or nothing
    // when the user cancels.
    virtual std::optional<KeywordLines> AskKeywords(const KeywordLines& prefill) = 0;
};

}  // namespace lodexa
