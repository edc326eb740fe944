#include "export/workbook_export.h"

#include <algorithm>
#include <optional>

#include "export/event_pump.h"
#include "export/export_dialog.h"
#include "export/export_guard.h"
#include "export/export_messages.h"
#include "platform/codepage.h"
#include "platform/events.h"
#include "platform/gbk.h"

namespace lodexa {
namespace {

std::string Utf8(const Text& gbk) {
    bool ascii = std::all_of(gbk.begin(), gbk.end(),
                             [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
    return ascii ? gbk : Utf8FromGbk(gbk);
}

// Wide enough for the longest text of each column: a GBK byte is about one
// character width, so a Chinese character counts two, as Excel draws it.
// Within bounds, so that one long address does not push the rest out of view.
std::vector<double> ColumnWidths(const CellTable& table) {
    constexpr std::size_t kNarrowest = 6;
    constexpr std::size_t kWidest = 60;
    std::vector<std::size_t> longest;
    for (const auto& row : table) {
        if (longest.size() < row.size()) longest.resize(row.size(), 0);
        for (std::size_t column = 0; column < row.size(); ++column)
            longest[column] = std::max(longest[column], row[column].size());
    }
    std::vector<double> widths;
    for (std::size_t bytes : longest)
        widths.push_back(static_cast<double>(std::clamp(bytes + 2, kNarrowest, kWidest)));
    return widths;
}

}  // namespace

CellTable CopyListIntoTable(const ReportList& list, int maxItems) {
    CellTable table;
    table.reserve(static_cast<std::size_t>(std::min(list.RowCount(), maxItems)) + 1);
    EventPump events;
    table.emplace_back();
    for (int column = 0; column < list.ColumnCount(); ++column) {
        table.front().push_back(list.ColumnTitle(column));
        events.Pump();
    }
    // The harvest may append items, or the list be cleared, while events run:
    // the count is read afresh for every item.
    for (int item = 0; item < std::min(list.RowCount(), maxItems); ++item) {
        std::vector<Text>& row = table.emplace_back();
        for (int column = 0; column < list.ColumnCount(); ++column) {
            row.push_back(list.GetCellText(item, column));
            events.Pump();
        }
    }
    return table;
}

std::error_code WriteWorkbook(const CellTable& table, const std::string& path,
                              const OpenOutputFile& openFile) {
    std::unique_ptr<OutputFile> file = openFile(path);
    if (file->Failed()) return file->Commit();
    XlsxWorkbook book(file->PartPath(), Utf8(Gbk(u"公司名录")));
    std::vector<double> widths = ColumnWidths(table);
    for (std::size_t column = 0; column < widths.size(); ++column)
        book.SetColumnWidth(static_cast<int>(column), widths[column]);
    for (std::size_t row = 0; row < table.size(); ++row) {
        for (std::size_t column = 0; column < table[row].size(); ++column) {
            if (row == 0) {
                book.WriteTitle(static_cast<int>(column), Utf8(table[row][column]));
            } else {
                book.WriteText(static_cast<int>(row), static_cast<int>(column),
                               Utf8(table[row][column]));
            }
        }
    }
    if (std::error_code error = book.Close()) return error;
    return file->Commit();
}

std::optional<SavedExport> SaveListAsXlsx(const ReportList& list, SaveDialog& dialog,
                                          UserDialogs& dialogs, const OpenOutputFile& openFile) {
    ExportGuard guard;
    if (!guard.Acquired()) {
        ReportExportRunning(dialogs);
        return std::nullopt;
    }
    if (list.RowCount() == 0 && !ConfirmEmptyExport(dialogs)) return std::nullopt;
    ConfigureExportDialog(dialog, ExportFormat::Xlsx);
    CellTable table = CopyListIntoTable(list, kMaxWorkbookItems);
    std::optional<std::string> path = AskExportPath(dialog, ExportFormat::Xlsx);
    if (!path) return std::nullopt;
    // The table is the export's own copy: the file is written beside the
    // window's thread, which goes on with the harvest meanwhile.
    std::error_code error;
    RunBesideEvents([&] { error = WriteWorkbook(table, *path, openFile); });
    if (error) {
        ReportSaveFailure(dialogs, *path, error);
        return std::nullopt;
    }
    int copied = static_cast<int>(table.size()) - 1;
    if (list.RowCount() > copied && copied == kMaxWorkbookItems) {
        ReportCompaniesLeftOut(dialogs, kMaxWorkbookItems, list.RowCount() - copied);
    }
    return SavedExport{*path, copied};
}

}  // namespace lodexa
