// Time of the three exports of a long harvest's company list: the copy
// (building the text, filling the table) and the write, measured apart, with
// the longest pause a 5 ms timer (the detail harvest's period) saw meanwhile.
// Each runs five times; the medians are reported.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <filesystem>
#include <string>

#include "export/spreadsheet_export.h"
#include "export/text_export.h"
#include "export/workbook_export.h"
#include "platform/events.h"
#include "platform/gbk.h"
#include "tests/export/company_list.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

constexpr int kCompanies = 100000;

// A list of `kCompanies` companies with cells of typical length.
const ReportList& Companies() {
    static const ReportList* list = [] {
        auto* filled = new ReportList(testing::CompanyTitles());
        const Text name = Gbk(u"杭州市医疗器械有限公司");
        const Text contact = Gbk(u"王经理");
        const Text address = Gbk(u"浙江省杭州市西湖区文三路 ");
        for (int i = 0; i < kCompanies; ++i) {
            Text number = DecimalText(i);
            // Every tenth company left its fax empty, as the directory often does.
            testing::AppendItem(*filled, {name + number, contact, "0571-8" + number, "138" + number,
                                          i % 10 == 0 ? "" : "0571-6" + number, number + "@qq.com",
                                          address + number + Gbk(u"号")});
        }
        return filled;
    }();
    return *list;
}

// Ticks a 5 ms timer while the benchmark runs and reports the longest gap
// between ticks: how long the window would have stood still.
class TickWatch {
public:
    TickWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            longest_ = std::max(longest_, sinceTick_.restart());
            ++ticks_;
        });
        sinceTick_.start();
        timer_.start();
    }
    void Report(benchmark::State& state) {
        state.counters["ticks"] = static_cast<double>(ticks_);
        state.counters["longest_pause_ms"] =
            static_cast<double>(std::max(longest_, sinceTick_.elapsed()));
    }

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    qint64 longest_ = 0;
    int ticks_ = 0;
};

void BM_XlsCopy(benchmark::State& state) {
    const ReportList& list = Companies();
    for (auto _ : state) {
        XlsWriter writer;
        TickWatch watch;
        benchmark::DoNotOptimize(CopyListIntoWriter(list, writer));
        watch.Report(state);
        state.PauseTiming();
        writer.Destroy();
        state.ResumeTiming();
    }
}

void BM_XlsWrite(benchmark::State& state) {
    testing::TempFolder folder;
    XlsWriter writer;
    CopyListIntoWriter(Companies(), writer);
    for (auto _ : state) {
        TickWatch watch;
        benchmark::DoNotOptimize(writer.Save(folder.File("companies.xls")));
        watch.Report(state);
    }
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(folder.File("companies.xls")));
}

void BM_TextBuild(benchmark::State& state) {
    const ReportList& list = Companies();
    for (auto _ : state)
        benchmark::DoNotOptimize(ListAsText(list, list.ColumnCount(), "----"));
}

void BM_TextWrite(benchmark::State& state) {
    testing::TempFolder folder;
    const Text text = ListAsText(Companies(), 7, "----");
    for (auto _ : state)
        benchmark::DoNotOptimize(WriteWholeFile(folder.File("companies.txt"), text));
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_XlsxCopy(benchmark::State& state) {
    const ReportList& list = Companies();
    for (auto _ : state) {
        TickWatch watch;
        CellTable table = CopyListIntoTable(list, kMaxWorkbookItems);
        watch.Report(state);
        state.PauseTiming();
        CellTable().swap(table);
        state.ResumeTiming();
    }
}

// Written as the command writes it: on a thread of its own while the window runs.
void BM_XlsxWrite(benchmark::State& state) {
    testing::TempFolder folder;
    const CellTable table = CopyListIntoTable(Companies(), kMaxWorkbookItems);
    for (auto _ : state) {
        TickWatch watch;
        std::error_code error;
        RunBesideEvents([&] { error = WriteWorkbook(table, folder.File("companies.xlsx")); });
        benchmark::DoNotOptimize(error);
        watch.Report(state);
    }
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(folder.File("companies.xlsx")));
}

// The whole commands, the dialog answered at once.
template <typename Export>
void RunCommand(benchmark::State& state, const std::string& name, Export exportList) {
    testing::TempFolder folder;
    testing::ScriptedDialogs dialogs;
    SaveDialog dialog(dialogs);
    for (auto _ : state) {
        dialogs.SetNextFileName(folder.File(name));
        TickWatch watch;
        exportList(dialog, dialogs);
        watch.Report(state);
    }
}

void BM_XlsCommand(benchmark::State& state) {
    RunCommand(state, "companies.xls", [](SaveDialog& dialog, UserDialogs& dialogs) {
        SaveListAsXls(Companies(), dialog, dialogs);
    });
}

void BM_XlsxCommand(benchmark::State& state) {
    RunCommand(state, "companies.xlsx", [](SaveDialog& dialog, UserDialogs& dialogs) {
        SaveListAsXlsx(Companies(), dialog, dialogs);
    });
}

void BM_TextCommand(benchmark::State& state) {
    RunCommand(state, "companies.txt", [](SaveDialog& dialog, UserDialogs& dialogs) {
        SaveListAsText(Companies(), dialog, dialogs, std::nullopt, "");
    });
}

void Medians(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true)
        ->UseRealTime();
}

BENCHMARK(BM_XlsCopy)->Apply(Medians);
BENCHMARK(BM_XlsWrite)->Apply(Medians);
BENCHMARK(BM_XlsxCopy)->Apply(Medians);
BENCHMARK(BM_XlsxWrite)->Apply(Medians);
BENCHMARK(BM_TextBuild)->Apply(Medians);
BENCHMARK(BM_TextWrite)->Apply(Medians);
BENCHMARK(BM_XlsCommand)->Apply(Medians);
BENCHMARK(BM_XlsxCommand)->Apply(Medians);
BENCHMARK(BM_TextCommand)->Apply(Medians);

}  // namespace
}  // namespace lodexa

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    lodexa::Companies();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
