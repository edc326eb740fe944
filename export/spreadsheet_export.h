#pragma once
// A list as an .xls file: the column titles in the first row, then one row per
// item.

#include "export/list_copy.h"
#include "export/xls_writer.h"

namespace lodexa {

// Items an .xls file can hold below its title row.
inline constexpr int kMaxSpreadsheetItems = static_cast<int>(XlsWriter::kMaxRows) - 1;

// Fills `writer` with the titles and the items of `list`, cell by cell.
void CopyListIntoWriter(const ListCopy& list, XlsWriter& writer);

}  // namespace lodexa
