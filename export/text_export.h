#pragma once
// Saves a list as a text file: one line per item, its cells joined by a
// separator, every line ended by CR LF, the GBK bytes as they are.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/report_list.h"
#include "core/save_dialog.h"
#include "core/user_dialogs.h"
#include "export/output_file.h"
#include "export/saved_export.h"

namespace lodexa {

// The file's whole text: the first `columnCount` columns of every item.
Text ListAsText(const ReportList& list, int columnCount, const Text& separator);

// Writes `bytes` as the whole content of `path`.
std::error_code WriteWholeFile(const std::string& path, std::string_view bytes,
                               const OpenOutputFile& openFile = OpenReplacingFile);

// The export command: builds the text of `list` (all columns when
// `columnCount` is omitted, joined by "----" when `separator` is empty), asks
// for a file in `dialog` and writes it there; returns what it saved. An empty
// list is exported only if the user wants it; a file that cannot be written is
// reported through `dialogs`; a cancelled dialog writes and shows nothing.
std::optional<SavedExport> SaveListAsText(const ReportList& list, SaveDialog& dialog,
                                          UserDialogs& dialogs, std::optional<int> columnCount,
                                          const Text& separator,
                                          const OpenOutputFile& openFile = OpenReplacingFile);

}  // namespace lodexa
