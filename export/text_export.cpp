#include "export/text_export.h"

#include "export/export_dialog.h"
#include "export/export_guard.h"
#include "export/export_messages.h"

namespace lodexa {

Text ListAsText(const ReportList& list, int columnCount, const Text& separator) {
    Text text;
    int itemCount = list.RowCount();
    for (int item = 0; item < itemCount; ++item) {
        for (int column = 0; column < columnCount; ++column) {
            if (column > 0) text += separator;
            text += list.GetCellText(item, column);
        }
        text += "\r\n";
    }
    return text;
}

std::error_code WriteWholeFile(const std::string& path, std::string_view bytes,
                               const OpenOutputFile& openFile) {
    std::unique_ptr<OutputFile> file = openFile(path);
    file->Write(bytes);
    return file->Commit();
}

std::optional<SavedExport> SaveListAsText(const ReportList& list, SaveDialog& dialog,
                                          UserDialogs& dialogs, std::optional<int> columnCount,
                                          const Text& separator, const OpenOutputFile& openFile) {
    ExportGuard guard;
    if (!guard.Acquired()) {
        ReportExportRunning(dialogs);
        return std::nullopt;
    }
    if (list.RowCount() == 0 && !ConfirmEmptyExport(dialogs)) return std::nullopt;
    ConfigureExportDialog(dialog, ExportFormat::PlainText);
    int companies = list.RowCount();
    Text text = ListAsText(list, columnCount.value_or(list.ColumnCount()),
                           separator.empty() ? Text("----") : separator);
    std::optional<std::string> path = AskExportPath(dialog, ExportFormat::PlainText);
    if (!path) return std::nullopt;
    if (std::error_code error = WriteWholeFile(*path, text, openFile)) {
        ReportSaveFailure(dialogs, *path, error);
        return std::nullopt;
    }
    return SavedExport{*path, companies};
}

}  // namespace lodexa
