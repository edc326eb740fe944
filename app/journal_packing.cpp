/*
 * Packs a step's change into bytes for the journal writer and reads it back. Every number goes as
 * the eight raw bytes of an int64 in the machine's byte order, and each text goes as such a length
 * followed by its bytes. Each list goes as a header and then its cells, row by row. UnpackChange
 * reads the fields in exactly the order PackChange writes them, so the two must change together.
 */
#include "app/journal_packing.h"

#include <cstdint>
#include <cstring>

namespace lodexa {
namespace {

void PackNumber(std::int64_t number, std::string& bytes) {
    bytes.append(reinterpret_cast<const char*>(&number), sizeof number);
}

void PackText(std::string_view text, std::string& bytes) {
    PackNumber(static_cast<std::int64_t>(text.size()), bytes);
    bytes.append(text);
}

// The header is the first row, the count of rows from it to the end, and the column count. With 5
// rows and first 3, the count is 2 and only the cells of rows 3 and 4 follow; first equal to the
// row count packs no cells.
void PackRows(const ReportList& list, int first, std::string& bytes) {
    PackNumber(first, bytes);
    PackNumber(list.RowCount() - first, bytes);
    PackNumber(list.ColumnCount(), bytes);
    for (int row = first; row < list.RowCount(); ++row) {
        for (int column = 0; column < list.ColumnCount(); ++column)
            PackText(list.GetCellText(row, column), bytes);
    }
}

// Expects at least eight bytes left; memcpy reads the int64 from wherever it lies in the bytes,
// aligned or not.
std::int64_t UnpackNumber(std::string_view& bytes) {
    std::int64_t number = 0;
    std::memcpy(&number, bytes.data(), sizeof number);
    bytes.remove_prefix(sizeof number);
    return number;
}

int UnpackInt(std::string_view& bytes) {
    return static_cast<int>(UnpackNumber(bytes));
}

Text UnpackText(std::string_view& bytes) {
    const auto size = static_cast<std::size_t>(UnpackNumber(bytes));
    Text text(bytes.substr(0, size));
    bytes.remove_prefix(size);
    return text;
}

// Returns the first row's index.
int UnpackRows(std::string_view& bytes, JournalRows& rows) {
    const int first = UnpackInt(bytes);
    const int count = UnpackInt(bytes);
    const int columns = UnpackInt(bytes);
    rows.resize(static_cast<std::size_t>(count));
    for (auto& row : rows) {
        row.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column)
            row.push_back(UnpackText(bytes));
    }
    return first;
}

}  // namespace

void PackChange(const StepChange& change, std::string& bytes) {
    PackNumber(change.emptyFirst, bytes);
    PackRows(change.workList, change.firstWorkRow, bytes);
    PackRows(change.companyList, change.firstCompany, bytes);
    // The flag and a text go in even when there is no keyword (an empty text then), so the layout
    // never depends on the flag.
    PackNumber(change.search.keyword.has_value(), bytes);
    PackText(change.search.keyword ? std::string_view(*change.search.keyword) : std::string_view(),
             bytes);
    PackNumber(change.search.pageCounter, bytes);
    PackNumber(change.search.ended, bytes);
    PackNumber(change.search.lastPageRows, bytes);
    PackNumber(change.companyWalk.cursor, bytes);
    PackNumber(change.companyWalk.visitedRow, bytes);
    PackNumber(change.exportedCompanies, bytes);
    PackText(change.status.StatusText(0), bytes);
    PackText(change.status.StatusText(1), bytes);
}

JournalChange UnpackChange(std::string_view& bytes) {
    JournalChange change;
    change.emptyFirst = UnpackNumber(bytes) != 0;
    change.firstWorkRow = UnpackRows(bytes, change.workRows);
    change.firstCompany = UnpackRows(bytes, change.companies);
    JournalState& state = change.state;
    // The text is read whatever the flag says, to step past it; only a set flag keeps it.
    const bool hasKeyword = UnpackNumber(bytes) != 0;
    Text keyword = UnpackText(bytes);
    if (hasKeyword) state.keyword = std::move(keyword);
    state.pageCounter = static_cast<std::int32_t>(UnpackNumber(bytes));
    state.searchEnded = UnpackNumber(bytes) != 0;
    state.lastPageRows = UnpackInt(bytes);
    state.cursor = UnpackInt(bytes);
    state.visitedRow = UnpackInt(bytes);
    state.exportedCompanies = UnpackInt(bytes);
    state.workCountText = UnpackText(bytes);
    state.companyCountText = UnpackText(bytes);
    return change;
}

}  // namespace lodexa
