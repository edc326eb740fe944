#pragma once
// A list as a text file: one line per item, its cells joined by a separator,
// every line ended by CR LF, the GBK bytes as they are.

#include <string>
#include <string_view>
#include <system_error>

#include "export/list_copy.h"
#include "export/output_file.h"

namespace lodexa {

// The file's whole text: the first `columnCount` columns of every item.
Text ListAsText(const ListCopy& list, int columnCount, const Text& separator);

// Writes `bytes` as the whole content of `path`.
std::error_code WriteWholeFile(const std::string& path, std::string_view bytes,
                               const OpenOutputFile& openFile = OpenReplacingFile);

}  // namespace lodexa
