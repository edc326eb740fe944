#pragma once
// Answers the program's modal questions in advance and records what was asked,
// so a test never waits on a dialog.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/user_dialogs.h"

namespace lodexa::testing {

class ScriptedDialogs : public UserDialogs {
public:
    void SetNextAnswer(MessageAnswer answer) { answers_.push_back(answer); }
    // The next save dialog confirms this path.
    void SetNextFileName(const std::string& path) { files_.push_back(path); }
    // The next save dialog is cancelled.
    void SetNextCancel() { files_.push_back(std::nullopt); }
    // The next save dialog confirms the name it offers, as Enter does.
    void SetNextConfirmOffered() { files_.push_back(kOffered); }

    // The next keyword dialog accepts these lines; cancelled when none.
    void SetNextKeywords(std::optional<KeywordLines> lines) {
        keywords_.push_back(std::move(lines));
    }

    // Runs inside the next message box, before its answer: what the window
    // does while a real box waits for the user.
    void WhileNextMessageWaits(std::function<void()> events) { whileWaiting_ = std::move(events); }

    MessageAnswer ShowMessage(const MessageRequest& request) override {
        messages.push_back(request);
        if (auto events = std::exchange(whileWaiting_, nullptr)) events();
        if (answers_.empty()) return MessageAnswer::Ok;
        MessageAnswer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    std::optional<std::string> AskSaveFile(const SaveFileRequest& request) override {
        saveRequests.push_back(request);
        if (files_.empty()) return std::nullopt;
        auto file = files_.front();
        files_.pop_front();
        return file == kOffered ? request.fileName : file;
    }

    std::optional<KeywordLines> AskKeywords(const KeywordLines& prefill) override {
        keywordPrefills.push_back(prefill);
        if (keywords_.empty()) return std::nullopt;
        auto lines = keywords_.front();
        keywords_.pop_front();
        return lines;
    }

    std::vector<MessageRequest> messages;
    std::vector<SaveFileRequest> saveRequests;
    std::vector<KeywordLines> keywordPrefills;

private:
    static inline const std::string kOffered = "\n(the offered name)";
    std::deque<MessageAnswer> answers_;
    std::deque<std::optional<std::string>> files_;
    std::deque<std::optional<KeywordLines>> keywords_;
    std::function<void()> whileWaiting_;
};

}  // namespace lodexa::testing
