#pragma once
// An export command in three steps, like a harvest step. Begin, on the
// window's thread, asks what every export asks before it writes (one export at
// a time, an empty list only if the user wants it, a file chosen in the save
// dialog) and takes the export's own copy of the list. Write makes the file on
// any thread, while the window goes on. Finish, back on the window's thread,
// tells the user what kept the file from being written, or what was left out.

#include <optional>
#include <string>
#include <system_error>

#include "core/report_list.h"
#include "core/save_dialog.h"
#include "core/user_dialogs.h"
#include "export/export_dialog.h"
#include "export/list_copy.h"
#include "export/output_file.h"
#include "export/saved_export.h"

namespace lodexa {

class ExportCommand {
public:
    // None when the export does not go on: another export still runs, the
    // user does not want an empty list, or the dialog was cancelled. The rows
    // are written in the order `order` gives once the file is chosen.
    static std::optional<ExportCommand> Begin(ExportFormat format, const ReportList& list,
                                              bool anotherRuns, SaveDialog& dialog,
                                              UserDialogs& dialogs, const ExportProposal& proposal,
                                              const RowOrder& order = {});

    // Writes the file; the target is replaced only once it is whole.
    std::error_code Write(const OpenOutputFile& openFile = OpenReplacingFile) const;

    // What was saved, or none when `error` kept the file from being written;
    // either way the user has been told what went wrong.
    std::optional<SavedExport> Finish(std::error_code error, UserDialogs& dialogs) const;

private:
    ExportCommand(ExportFormat format, std::string path, ListCopy list);

    ExportFormat format_;
    std::string path_;
    ListCopy list_;
};

}  // namespace lodexa
