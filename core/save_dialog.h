#pragma once
// The window's save dialog, shared by the exports: it keeps the path chosen
// last, which the next export of any kind offers again, and the name that was
// proposed when it was chosen.

#include <optional>
#include <string>

#include "core/user_dialogs.h"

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

    // Shows the dialog with `fileName` in its name field; a confirmed path is
    // remembered with `proposal`, the name proposed for it, and returned.
    std::optional<std::string> Show(const std::string& fileName, const std::string& proposal) {
        request_.fileName = fileName;
        auto path = dialogs_.AskSaveFile(request_);
        if (path) {
            remembered_ = *path;
            proposalOfRemembered_ = proposal;
        }
        return path;
    }

    // The path confirmed last; empty before the first.
    const std::string& FileName() const { return remembered_; }
    // The name proposed when the path confirmed last was confirmed.
    const std::string& ProposalOfFileName() const { return proposalOfRemembered_; }

private:
    UserDialogs& dialogs_;
    SaveFileRequest request_;
    std::string remembered_;
    std::string proposalOfRemembered_;
};

}  // namespace lodexa
