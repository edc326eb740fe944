// Cost of the list operations a harvest step calls, on short and long lists:
// none of them may grow with the list.

#include <benchmark/benchmark.h>

#include "core/report_list.h"

namespace lodexa {
namespace {

Text Label(int i) {
    return "\xB9\xAB\xCB\xBE Company " + std::to_string(i);
}

// A company list of `rows` labelled rows, as a long harvest leaves it.
struct FilledList {
    explicit FilledList(std::int64_t rows) {
        for (int i = 0; i < rows; ++i)
            list.SetCellText(list.AppendRow(), 0, Label(i));
    }
    ReportList list{{"name", "contact", "phone", "mobile", "fax", "mail", "address"}};
};

void BM_FindRowHit(benchmark::State& state) {
    FilledList filled(state.range(0));
    ReportList& list = filled.list;
    const Text wanted = AsciiUpper(Label(static_cast<int>(state.range(0)) / 2));
    for (auto _ : state)
        benchmark::DoNotOptimize(list.FindRow(wanted));
}

void BM_FindRowMiss(benchmark::State& state) {
    FilledList filled(state.range(0));
    ReportList& list = filled.list;
    const Text wanted = Label(-1);
    for (auto _ : state)
        benchmark::DoNotOptimize(list.FindRow(wanted));
}

// One detail step's writes: append a company and fill its seven cells.
void BM_AppendCompany(benchmark::State& state) {
    FilledList filled(state.range(0));
    ReportList& list = filled.list;
    int next = static_cast<int>(state.range(0));
    for (auto _ : state) {
        int row = list.AppendRow();
        list.SetCellText(row, 0, Label(next++));
        for (int column = 1; column < 7; ++column)
            list.SetCellText(row, column, "0571-88886666");
    }
}

void BM_SelectAndRead(benchmark::State& state) {
    FilledList filled(state.range(0));
    ReportList& list = filled.list;
    int row = 0;
    for (auto _ : state) {
        list.SelectRow(row);
        benchmark::DoNotOptimize(list.GetCellText(list.SelectedRow(), 0));
        benchmark::DoNotOptimize(list.RowCount());
        row = (row + 7919) % list.RowCount();
    }
}

BENCHMARK(BM_FindRowHit)->Arg(1000)->Arg(200000);
BENCHMARK(BM_FindRowMiss)->Arg(1000)->Arg(200000);
BENCHMARK(BM_AppendCompany)->Arg(1000)->Arg(200000);
BENCHMARK(BM_SelectAndRead)->Arg(1000)->Arg(200000);

}  // namespace
}  // namespace lodexa

BENCHMARK_MAIN();
