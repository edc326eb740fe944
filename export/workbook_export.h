#pragma once
// A list as an .xlsx workbook: the column titles in a bold, frozen first row,
// then one row per item, every cell a text cell. Opens in Excel, WPS and
// LibreOffice under any locale, and holds far more companies than an .xls file.

#include <string>
#include <system_error>

#include "export/list_copy.h"
#include "export/output_file.h"
#include "platform/xlsx_workbook.h"

namespace lodexa {

// Items a worksheet holds below its title row.
inline constexpr int kMaxWorkbookItems = XlsxWorkbook::kMaxRows - 1;

// Writes `list` (GBK texts) as the workbook at `path`, replacing any file
// there only once the whole workbook is written.
std::error_code WriteWorkbook(const ListCopy& list, const std::string& path,
                              const OpenOutputFile& openFile = OpenReplacingFile);

}  // namespace lodexa
