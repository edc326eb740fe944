#pragma once
// Saves a list as an .xlsx workbook: the column titles in a bold, frozen first
// row, then one row per item, every cell a text cell. Opens in Excel, WPS and
// LibreOffice under any locale, and holds far more companies than an .xls file.

#include <optional>
#include <string>
#include <system_error>

#include "core/report_list.h"
#include "core/save_dialog.h"
#include "core/user_dialogs.h"
#include "export/output_file.h"
#include "export/saved_export.h"
#include "export/xls_writer.h"
#include "platform/xlsx_workbook.h"

namespace lodexa {

// Items a worksheet holds below its title row.
inline constexpr int kMaxWorkbookItems = XlsxWorkbook::kMaxRows - 1;

// The titles of `list` and its first `maxItems` items, copied while the window
// runs between cells; items appended meanwhile are copied too.
CellTable CopyListIntoTable(const ReportList& list, int maxItems);

// Writes `table` (GBK texts, its first row the titles) as the workbook at
// `path`, replacing any file there only once the whole workbook is written.
std::error_code WriteWorkbook(const CellTable& table, const std::string& path,
                              const OpenOutputFile& openFile = OpenReplacingFile);

// The export command: copies `list`, asks for a file in `dialog` and writes
// the workbook there while the window runs; returns what it saved. An empty
// list is exported only if the user wants it; a file that cannot be written,
// and items past what a worksheet holds, are reported through `dialogs`; a
// cancelled dialog writes and shows nothing.
std::optional<SavedExport> SaveListAsXlsx(const ReportList& list, SaveDialog& dialog,
                                          UserDialogs& dialogs,
                                          const OpenOutputFile& openFile = OpenReplacingFile);

}  // namespace lodexa
