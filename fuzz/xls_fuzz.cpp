// The XLS writer driven through its operations with any texts and numbers:
// rows and columns grown, shrunk and kept, cells set and read, the table saved.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

#include "export/xls_writer.h"
#include "fuzz/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    lodexa::XlsWriter writer(lodexa::fuzzing::InMemory());
    while (input.remaining_bytes() > 0) {
        const int row = input.ConsumeIntegralInRange<int>(-2, 40);
        const int column = input.ConsumeIntegralInRange<int>(-2, 12);
        switch (input.ConsumeIntegralInRange<int>(0, 5)) {
            case 0:
                writer.SetRowCount(row, input.ConsumeBool());
                break;
            case 1:
                writer.SetColumnCount(column, input.ConsumeBool());
                break;
            case 2:
                writer.SetCell(row, column, input.ConsumeRandomLengthString(300));
                break;
            case 3:
                writer.GetCell(row, column);
                break;
            case 4:
                writer.AddRow();
                break;
            default:
                writer.Copy().Save("fuzz.xls");
        }
    }
    writer.Save("fuzz.xls");
    return 0;
}
