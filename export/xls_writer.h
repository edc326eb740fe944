#pragma once
// The spreadsheet export's table of texts and its writer: the table is written
// as a bare BIFF5 worksheet stream (BOF, one LABEL or BLANK record per cell,
// EOF), with the cells' GBK bytes as they are.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/text.h"
#include "export/output_file.h"

namespace lodexa {

// Rows of cells; every row has its own width.
using CellTable = std::vector<std::vector<Text>>;

class XlsWriter {
public:
    // Rows and columns are numbered in 16 bits in the file.
    static constexpr std::size_t kMaxRows = 65536;
    static constexpr std::size_t kMaxColumns = 65536;
    // A LABEL record's data length (text + 8) is 16 bits wide.
    static constexpr std::size_t kMaxLabelBytes = 65527;

    // An empty table. `openFile` opens the file that Save writes to.
    explicit XlsWriter(OpenOutputFile openFile = OpenReplacingFile);
    XlsWriter(XlsWriter&&) = default;
    XlsWriter& operator=(XlsWriter&&) = default;

    // The operations, in the order of the writer's operation table. Rows and
    // columns are counted from 1.

    // Releases the table and its texts; the writer is empty afterwards.
    void Destroy();
    // A deep copy, sharing only the output file of a save in progress.
    XlsWriter Copy() const;

private:
    void WriteBlankRecord();
    void WriteLabelRecord(const Text& text);
    void WriteBofRecord();
    void WriteEofRecord();
    void WriteAllCells();

public:
    // Replaces the table with a copy of `table` (the column bound stays), then
    // saves as Save does.
    std::error_code SaveTable(const CellTable& table, const std::string& path);
    // Exactly `rowCount` rows. With `keep` the leading rows stay as they are;
    // every other row is a new row of one empty cell. Negative counts as 0.
    void SetRowCount(int rowCount, bool keep = false);
    // Sets the column bound, then makes every present row that wide; with
    // `keep` the leading cells stay. Negative counts as 0.
    void SetColumnCount(int columnCount, bool keep = false);
    // False, and nothing changes, for a row or column below 1, a column above
    // the bound or a cell the table does not have.
    bool SetCell(int row, int column, std::string_view text);
    // Writes the table to `path`, replacing any file there only once the
    // whole stream is written; returns why it could not. A table past the
    // format's row or column numbers is refused and nothing is written; a
    // text past kMaxLabelBytes is cut at a character boundary.
    std::error_code Save(const std::string& path);
    // The empty text wherever SetCell would refuse.
    Text GetCell(int row, int column) const;
    // Appends a row of `ColumnBound()` empty cells; returns the new row count.
    int AddRow();

    const CellTable& Cells() const { return cells_; }
    int RowCount() const { return static_cast<int>(cells_.size()); }
    int ColumnBound() const { return columnBound_; }

private:
    XlsWriter(const XlsWriter&) = default;
    XlsWriter& operator=(const XlsWriter&) = default;

    bool HoldsCell(int row, int column) const;
    void WriteValues(const std::uint16_t* values, std::size_t count);

    OpenOutputFile openFile_;
    OutputFile* fileHandle_ = nullptr;
    std::uint16_t currentRow_ = 0;
    std::uint16_t currentColumn_ = 0;
    CellTable cells_;
    std::array<std::uint16_t, 6> labelHeader_{};
    std::array<std::uint16_t, 5> blankRecord_{};
    std::int32_t columnBound_ = 0;
};

}  // namespace lodexa
