#pragma once
// The window's save dialog, shared by both exports: it keeps the path chosen
// last, which the next export of either kind offers again.

#include <optional>
#include <string>

#include "platform/user_dialogs.h"

namespace lodexa {

class SaveDialog {
public:
    explicit SaveDialog(UserDialogs& dialogs) : dialogs_(dialogs) {}

    void Configure(const Text& filter, const std::string& initialFolder,
                   const std::string& defaultSuffix) {
        request_.filter = filter;
        request_.initialFolder = initialFolder;
        request_.defaultSuffix = defaultSuffix;
    }

    // Shows the dialog; a confirmed path is remembered and returned.
    std::optional<std::string> Show() {
        auto path = dialogs_.AskSaveFile(request_);
        if (path) request_.fileName = *path;
        return path;
    }

    const std::string& FileName() const { return request_.fileName; }

private:
    UserDialogs& dialogs_;
    SaveFileRequest request_;
};

}  // namespace lodexa
