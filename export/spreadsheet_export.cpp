#include "export/spreadsheet_export.h"

#include <algorithm>
#include <optional>
#include <string>

#include "export/event_pump.h"
#include "export/export_dialog.h"
#include "export/export_guard.h"
#include "export/export_messages.h"

namespace lodexa {

int CopyListIntoWriter(const ReportList& list, XlsWriter& writer) {
    writer.SetRowCount(std::min(list.RowCount(), kMaxSpreadsheetItems) + 1);
    writer.SetColumnCount(list.ColumnCount());
    EventPump events;
    for (int column = 1; column <= list.ColumnCount(); ++column) {
        writer.SetCell(1, column, list.ColumnTitle(column - 1));
        events.Pump();
    }
    // The harvest may append items, or the list be cleared, while events run:
    // the count is read afresh for every item and the table follows it.
    int item = 1;
    for (; item <= std::min(list.RowCount(), kMaxSpreadsheetItems); ++item) {
        if (item + 1 > writer.RowCount()) writer.AddRow();
        for (int column = 1; column <= list.ColumnCount(); ++column) {
            writer.SetCell(item + 1, column, list.GetCellText(item - 1, column - 1));
            events.Pump();
        }
    }
    writer.SetRowCount(item, true);
    return item - 1;
}

std::optional<SavedExport> SaveListAsXls(const ReportList& list, SaveDialog& dialog,
                                         UserDialogs& dialogs, const OpenOutputFile& openFile) {
    ExportGuard guard;
    if (!guard.Acquired()) {
        ReportExportRunning(dialogs);
        return std::nullopt;
    }
    if (list.RowCount() == 0 && !ConfirmEmptyExport(dialogs)) return std::nullopt;
    XlsWriter writer(openFile);
    ConfigureExportDialog(dialog, ExportFormat::Xls);
    int copied = CopyListIntoWriter(list, writer);
    std::optional<std::string> path = AskExportPath(dialog, ExportFormat::Xls);
    if (!path) return std::nullopt;
    if (std::error_code error = writer.Save(*path)) {
        ReportSaveFailure(dialogs, *path, error);
        return std::nullopt;
    }
    if (list.RowCount() > copied && copied == kMaxSpreadsheetItems) {
        ReportCompaniesLeftOut(dialogs, kMaxSpreadsheetItems, list.RowCount() - copied);
    }
    return SavedExport{*path, copied};
}

}  // namespace lodexa
