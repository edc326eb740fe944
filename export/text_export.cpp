/*
 * Joins a ListCopy into CR LF lines and writes whole buffers to an OutputFile: one Write, then
 * Commit.
 */
#include "export/text_export.h"

namespace lodexa {

Text ListAsText(const ListCopy& list, int columnCount, const Text& separator) {
    Text text;
    for (int row = 0; row < list.RowCount(); ++row) {
        for (int column = 0; column < columnCount; ++column) {
            if (column > 0) text += separator;
            // Columns past the copy's own stay empty but keep their separators, so every line
            // holds columnCount - 1 of them.
            if (column < list.ColumnCount()) text += list.Cell(row, column);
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

}  // namespace lodexa
