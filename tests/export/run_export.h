#pragma once
// An export command taken through its three steps on the test's thread, as the
// session takes it through them with the file written on its lane.

#include <optional>

#include "export/export_command.h"

namespace lodexa::testing {

inline std::optional<SavedExport> RunExport(ExportFormat format, const ReportList& list,
                                            SaveDialog& dialog, UserDialogs& dialogs,
                                            const OpenOutputFile& openFile = OpenReplacingFile,
                                            bool anotherRuns = false) {
    const std::optional<ExportCommand> command =
        ExportCommand::Begin(format, list, anotherRuns, dialog, dialogs, {});
    if (!command) return std::nullopt;
    return command->Finish(command->Write(openFile), dialogs);
}

}  // namespace lodexa::testing
