#pragma once
// Saves a list as an .xls file: the column titles in the first row, then one
// row per item.

#include <optional>

#include "core/report_list.h"
#include "core/save_dialog.h"
#include "core/user_dialogs.h"
#include "export/output_file.h"
#include "export/saved_export.h"
#include "export/xls_writer.h"

namespace lodexa {

// Items an .xls file can hold below its title row.
inline constexpr int kMaxSpreadsheetItems = static_cast<int>(XlsWriter::kMaxRows) - 1;

// Copies the titles and the items of `list` into `writer`, letting the window
// run between cells; items appended meanwhile are copied too, up to
// kMaxSpreadsheetItems. Returns the number of items copied.
int CopyListIntoWriter(const ReportList& list, XlsWriter& writer);

// The export command: copies `list`, asks for a file in `dialog` and saves
// the table there; returns what it saved. An empty list is exported only if
// the user wants it; a file that cannot be written, and items past what the
// format holds, are reported through `dialogs`; a cancelled dialog writes and
// shows nothing.
std::optional<SavedExport> SaveListAsXls(const ReportList& list, SaveDialog& dialog,
                                         UserDialogs& dialogs,
                                         const OpenOutputFile& openFile = OpenReplacingFile);

}  // namespace lodexa
