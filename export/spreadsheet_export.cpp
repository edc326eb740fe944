#include "export/spreadsheet_export.h"

#include <optional>
#include <string>

#include "export/export_guard.h"
#include "export/export_messages.h"
#include "platform/codepage.h"
#include "platform/events.h"
#include "platform/program_folder.h"

namespace lodexa {

void CopyListIntoWriter(const ReportList& list, XlsWriter& writer) {
    writer.SetRowCount(list.RowCount() + 1);
    writer.SetColumnCount(list.ColumnCount());
    for (int column = 1; column <= list.ColumnCount(); ++column) {
        writer.SetCell(1, column, list.ColumnTitle(column - 1));
        ProcessPendingEvents();
    }
    // The harvest may append items, or the list be cleared, while events run:
    // the count is read afresh for every item and the table follows it.
    int item = 1;
    for (; item <= list.RowCount(); ++item) {
        if (item + 1 > writer.RowCount()) writer.AddRow();
        for (int column = 1; column <= list.ColumnCount(); ++column) {
            writer.SetCell(item + 1, column, list.GetCellText(item - 1, column - 1));
            ProcessPendingEvents();
        }
    }
    writer.SetRowCount(item, true);
}

void SaveListAsXls(const ReportList& list, SaveDialog& dialog, UserDialogs& dialogs,
                   const OpenOutputFile& openFile) {
    ExportGuard guard;
    if (!guard.Acquired()) {
        ReportExportRunning(dialogs);
        return;
    }
    dialog.Configure(FromUtf16(u"文本文档（*.xls）|*.xls", CodePage::Gbk), ProgramFolder(), "xls");
    // Spare the user the copy when the file could not hold the list anyway.
    if (static_cast<std::size_t>(list.RowCount()) + 1 > XlsWriter::kMaxRows) {
        ReportTableTooLarge(dialogs);
        return;
    }
    XlsWriter writer(openFile);
    CopyListIntoWriter(list, writer);
    std::optional<std::string> path = dialog.Show();
    if (!path) return;
    if (std::error_code error = writer.Save(*path)) ReportSaveFailure(dialogs, *path, error);
}

}  // namespace lodexa
