/*
 * Keeps a table of GBK texts in memory, addressed from row 1 and column 1, and writes it as a BIFF
 * record stream. Save checks the size limits and opens the output. WriteAllCells then emits a
 * start record, one label or blank record per held cell row by row, and an end record, each value
 * as little-endian 16-bit words. fileHandle_ points at the output only while Save runs.
 */
#include "export/xls_writer.h"

#include <algorithm>
#include <utility>

#include "export/export_error.h"

namespace lodexa {
namespace {

constexpr std::uint16_t kBofRecord[] = {0x0809, 0x0008, 0x0000, 0x0010, 0x0000, 0x0000};
constexpr std::uint16_t kEofRecord[] = {0x000A, 0x0000};
constexpr std::array<std::uint16_t, 6> kLabelTemplate = {0x0204, 0, 0, 0, 0, 0};
constexpr std::array<std::uint16_t, 5> kBlankTemplate = {0x0201, 0x0006, 0, 0, 0x0017};

// The longest leading part of `text` that fits in `limit` bytes without
// splitting a double-byte character.
std::size_t CutLength(const Text& text, std::size_t limit) {
    // A text within the limit is kept whole. Otherwise lead bytes step two at a time: with limit
    // 5, one ASCII byte followed by three two-byte characters cuts at 1+2+2 = 5, since the next
    // step would reach 7.
    if (text.size() <= limit) return text.size();
    std::size_t length = 0;
    while (length < text.size()) {
        std::size_t step = IsLeadByte(static_cast<unsigned char>(text[length])) ? 2 : 1;
        if (length + step > limit) break;
        length += step;
    }
    return length;
}

std::vector<Text> NewRow() {
    // A row made by SetRowCount holds one empty cell until SetColumnCount widens it; HoldsCell
    // sees only the cells a row actually has.
    return std::vector<Text>(1);
}

}  // namespace

XlsWriter::XlsWriter(OpenOutputFile openFile) : openFile_(std::move(openFile)) {}

void XlsWriter::Destroy() {
    // Swapping with an empty table releases the rows' memory, which clear alone would keep.
    CellTable().swap(cells_);
    labelHeader_ = {};
    blankRecord_ = {};
}

XlsWriter XlsWriter::Copy() const {
    return XlsWriter(*this);
}

void XlsWriter::WriteBlankRecord() {
    blankRecord_[2] = currentRow_;
    blankRecord_[3] = currentColumn_;
    WriteValues(blankRecord_.data(), blankRecord_.size());
}

void XlsWriter::WriteLabelRecord(const Text& text) {
    // The size and length words of the header both follow the cut length, so they match the bytes
    // written after the header.
    auto length = static_cast<std::uint16_t>(CutLength(text, kMaxLabelBytes));
    labelHeader_[1] = static_cast<std::uint16_t>(length + 8);
    labelHeader_[2] = currentRow_;
    labelHeader_[3] = currentColumn_;
    labelHeader_[5] = length;
    WriteValues(labelHeader_.data(), labelHeader_.size());
    fileHandle_->Write(std::string_view(text.data(), length));
}

void XlsWriter::WriteBofRecord() {
    WriteValues(kBofRecord, std::size(kBofRecord));
}

void XlsWriter::WriteEofRecord() {
    WriteValues(kEofRecord, std::size(kEofRecord));
}

void XlsWriter::WriteAllCells() {
    // The headers are reset from their templates on every save, since Destroy empties them.
    labelHeader_ = kLabelTemplate;
    blankRecord_ = kBlankTemplate;
    WriteBofRecord();
    currentRow_ = 0;
    currentColumn_ = 0;
    for (const auto& row : cells_) {
        for (const Text& cell : row) {
            // An empty cell still gets a record, so the column numbers advance over every cell of
            // the row.
            if (cell.empty()) {
                WriteBlankRecord();
            } else {
                WriteLabelRecord(cell);
            }
            ++currentColumn_;
        }
        // The output is checked once per row: after a failed write the remaining rows and the end
        // record are skipped, and Commit reports the failure.
        if (fileHandle_->Failed()) return;
        ++currentRow_;
        currentColumn_ = 0;
    }
    WriteEofRecord();
}

std::error_code XlsWriter::SaveTable(const CellTable& table, const std::string& path) {
    // The given table replaces whatever cells the writer held.
    cells_ = table;
    return Save(path);
}

void XlsWriter::SetRowCount(int rowCount, bool keep) {
    auto count = static_cast<std::size_t>(std::max(rowCount, 0));
    // With keep, the first rows up to the new count survive (5 rows to 3 drops rows 4 and 5);
    // without it, every row is replaced by a new one-cell row.
    std::size_t kept = keep ? std::min(count, cells_.size()) : 0;
    cells_.resize(kept);
    cells_.resize(count, NewRow());
}

void XlsWriter::SetColumnCount(int columnCount, bool keep) {
    // A negative count becomes 0. The bound limits SetCell and GetCell even for rows that hold
    // more cells.
    columnBound_ = std::max(columnCount, 0);
    for (auto& row : cells_) {
        if (!keep) row.clear();
        row.resize(static_cast<std::size_t>(columnBound_));
    }
}

bool XlsWriter::SetCell(int row, int column, std::string_view text) {
    if (!HoldsCell(row, column)) return false;
    cells_[row - 1][column - 1] = text;
    return true;
}

std::error_code XlsWriter::Save(const std::string& path) {
    // The check runs before any file is opened, so a table that is too large leaves the target
    // untouched.
    bool fits = cells_.size() <= kMaxRows &&
                std::all_of(cells_.begin(), cells_.end(),
                            [](const auto& row) { return row.size() <= kMaxColumns; });
    if (!fits) return ExportError::TableTooLarge;
    std::unique_ptr<OutputFile> file = openFile_(path);
    // The record writers use this pointer, which is valid only during this call.
    fileHandle_ = file.get();
    if (!file->Failed()) WriteAllCells();
    fileHandle_ = nullptr;
    return file->Commit();
}

Text XlsWriter::GetCell(int row, int column) const {
    if (!HoldsCell(row, column)) return Text();
    return cells_[row - 1][column - 1];
}

int XlsWriter::AddRow() {
    // The new row gets columnBound_ empty cells; the returned count is its one-based number.
    cells_.emplace_back(static_cast<std::size_t>(columnBound_));
    return RowCount();
}

bool XlsWriter::HoldsCell(int row, int column) const {
    // The column must lie within both the bound and that row's own cells.
    if (row < 1 || column < 1 || column > columnBound_) return false;
    return row <= RowCount() && column <= static_cast<int>(cells_[row - 1].size());
}

void XlsWriter::WriteValues(const std::uint16_t* values, std::size_t count) {
    // The longest header written here has six words, which fill the twelve bytes.
    std::array<char, 12> bytes{};
    for (std::size_t i = 0; i < count; ++i) {
        // Low byte first: 0x1234 is written as the bytes 34 12.
        bytes[2 * i] = static_cast<char>(values[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(values[i] >> 8);
    }
    fileHandle_->Write(std::string_view(bytes.data(), 2 * count));
}

}  // namespace lodexa
