// The text export of a list of any cells, with any column count and
// separator, written whole.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "export/list_copy.h"
#include "export/text_export.h"
#include "fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The list is 1 to 8 columns wide. The export's column count runs from -1 to 9, so counts
    // below 1 and above the width are tried.
    const int columns = input.ConsumeIntegralInRange<int>(1, 8);
    const int columnCount = input.ConsumeIntegralInRange<int>(-1, 9);
    const std::string separator = input.ConsumeRandomLengthString(8);
    lodexa::ReportList list(std::vector<lodexa::Text>(static_cast<std::size_t>(columns)));
    std::vector<std::vector<lodexa::Text>> rows;
    // Each pass consumes at least the byte of its cell count, so the loop ends once the input is
    // used up.
    while (input.remaining_bytes() > 0) {
        std::vector<lodexa::Text> row;
        // A row gets from 0 up to one more cell than the list has columns.
        const int cells = input.ConsumeIntegralInRange<int>(0, columns + 1);
        for (int cell = 0; cell < cells; ++cell)
            row.push_back(input.ConsumeRandomLengthString(64));
        rows.push_back(std::move(row));
    }
    list.AppendRows(std::move(rows));
    const lodexa::Text text =
        lodexa::ListAsText(lodexa::CopyOfList(list, list.RowCount()), columnCount, separator);
    // InMemory keeps the bytes in a MemoryFile, so no file named fuzz.txt is made on disk.
    lodexa::WriteWholeFile("fuzz.txt", text, lodexa::fuzzing::InMemory());
    return 0;
}
