/*
 * Carries one export from the window's questions to the written file and the report afterwards.
 * Begin checks for a running export and an empty list, reserves the copy's memory on another
 * thread while the save dialog is open, and builds the command from the chosen path and a capped
 * copy of the list. Write turns that copy into a text, xls or xlsx file. Finish reports the
 * outcome from the same copy.
 */
#include "export/export_command.h"

#include <future>
#include <limits>

#include "export/export_messages.h"
#include "export/spreadsheet_export.h"
#include "export/text_export.h"
#include "export/workbook_export.h"
#include "export/xls_writer.h"

namespace lodexa {
namespace {

// The items a file of `format` can hold below its title row.
int MostItems(ExportFormat format) {
    // Plain text has no row limit, so it breaks out of the switch and gets the largest int.
    switch (format) {
        case ExportFormat::Xls:
            return kMaxSpreadsheetItems;
        case ExportFormat::Xlsx:
            return kMaxWorkbookItems;
        case ExportFormat::PlainText:
            break;
    }
    return std::numeric_limits<int>::max();
}

}  // namespace

ExportCommand::ExportCommand(ExportFormat format, std::string path, ListCopy list)
    : format_(format), path_(std::move(path)), list_(std::move(list)) {}

std::optional<ExportCommand> ExportCommand::Begin(ExportFormat format, const ReportList& list,
                                                  bool anotherRuns, SaveDialog& dialog,
                                                  UserDialogs& dialogs,
                                                  const ExportProposal& proposal,
                                                  const RowOrder& order) {
    if (anotherRuns) {
        ReportExportRunning(dialogs);
        return std::nullopt;
    }
    if (list.RowCount() == 0 && !ConfirmEmptyExport(dialogs)) return std::nullopt;
    // The copy's memory is made ready while the user chooses the file.
    std::future<ListCopy> room =
        std::async(std::launch::async,
                   [size = SizeOfCopy(list, MostItems(format))] { return RoomForCopy(size); });
    ConfigureExportDialog(dialog, format, proposal.lastFolder);
    std::optional<std::string> path = AskExportPath(dialog, format, proposal.nameStem);
    // If the dialog is cancelled, destroying the future returned by std::async waits for the
    // reservation to finish before Begin returns.
    if (!path) return std::nullopt;
    // room.get() waits for the reserved memory if it is not ready yet; when no order is given, an
    // empty one is passed.
    return ExportCommand(
        format, std::move(*path),
        CopyOfList(list, MostItems(format), order ? order() : std::vector<int>(), room.get()));
}

std::error_code ExportCommand::Write(const OpenOutputFile& openFile) const {
    switch (format_) {
        case ExportFormat::PlainText:
            return WriteWholeFile(path_, ListAsText(list_, list_.ColumnCount(), "----"), openFile);
        case ExportFormat::Xls: {
            XlsWriter writer(openFile);
            CopyListIntoWriter(list_, writer);
            return writer.Save(path_);
        }
        case ExportFormat::Xlsx:
            return WriteWorkbook(list_, path_, openFile);
    }
    // Reached only for a value outside the three formats, and returns an empty error code.
    return {};
}

std::optional<SavedExport> ExportCommand::Finish(std::error_code error,
                                                 UserDialogs& dialogs) const {
    if (error) {
        ReportSaveFailure(dialogs, path_, error);
        return std::nullopt;
    }
    // Counts only the rows the copy holds; companies cut off by the format's limit are reported
    // separately as left out.
    const int saved = list_.RowCount();
    if (list_.LeftOut() > 0) ReportCompaniesLeftOut(dialogs, saved, list_.LeftOut());
    return SavedExport{path_, saved, list_.LeadingRows()};
}

}  // namespace lodexa
