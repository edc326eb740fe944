// Time of the three exports of a long harvest's company list: the export's copy
// of the list (taken on the window's thread), the file's writing (on a work
// lane) and the whole command in a harvest session, with the longest pause a
// 5 ms timer (the company walk's period) saw meanwhile: how long the window
// would have stood still. Each runs five times; every run is reported, since a
// program's first export meets memory the later ones find ready, and then
// the medians.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "export/export_command.h"
#include "export/spreadsheet_export.h"
#include "export/text_export.h"
#include "export/workbook_export.h"
#include "platform/gbk.h"
#include "platform/work_lane.h"
#include "session/harvest_session.h"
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

// The export's copy of the list, taken on the window's thread.
void BM_ListCopy(benchmark::State& state) {
    const ReportList& list = Companies();
    for (auto _ : state) {
        TickWatch watch;
        ListCopy copy = CopyOfList(list, kMaxWorkbookItems);
        watch.Report(state);
        state.PauseTiming();
        copy = ListCopy();
        state.ResumeTiming();
    }
}

// Runs `write` on a work lane, as the session writes an export's file, while
// the window's thread ticks the timer.
template <typename Write>
void WriteOnALane(benchmark::State& state, Write write) {
    WorkLane lane;
    for (auto _ : state) {
        TickWatch watch;
        bool written = false;
        lane.RunThenApply(write, [&](std::error_code error) {
            benchmark::DoNotOptimize(error);
            written = true;
        });
        while (!written)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        watch.Report(state);
    }
}

void BM_XlsWrite(benchmark::State& state) {
    testing::TempFolder folder;
    const ListCopy copy = CopyOfList(Companies(), kMaxSpreadsheetItems);
    WriteOnALane(state, [&] {
        XlsWriter writer;
        CopyListIntoWriter(copy, writer);
        return writer.Save(folder.File("companies.xls"));
    });
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(folder.File("companies.xls")));
}

void BM_TextWrite(benchmark::State& state) {
    testing::TempFolder folder;
    const ListCopy copy = CopyOfList(Companies(), kCompanies);
    WriteOnALane(state, [&] {
        return WriteWholeFile(folder.File("companies.txt"), ListAsText(copy, 7, "----"));
    });
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(folder.File("companies.txt")));
}

void BM_XlsxWrite(benchmark::State& state) {
    testing::TempFolder folder;
    const ListCopy copy = CopyOfList(Companies(), kMaxWorkbookItems);
    WriteOnALane(state, [&] { return WriteWorkbook(copy, folder.File("companies.xlsx")); });
    state.counters["bytes"] =
        static_cast<double>(std::filesystem::file_size(folder.File("companies.xlsx")));
}

// A user who answers the save dialog after a moment, the window's events
// going on meanwhile, as in a real dialog: the export readies its copy's
// memory in that moment.
class UserTakingAMoment : public testing::ScriptedDialogs {
public:
    std::optional<std::string> AskSaveFile(const SaveFileRequest& request) override {
        QEventLoop dialog;
        QTimer::singleShot(kMoment, &dialog, &QEventLoop::quit);
        dialog.exec();
        return ScriptedDialogs::AskSaveFile(request);
    }

private:
    static constexpr std::chrono::milliseconds kMoment{300};
};

// The whole command of a harvest session until it tells what it saved.
void RunCommand(benchmark::State& state, const std::string& name,
                void (HarvestSession::*command)()) {
    testing::TempFolder folder;
    UserTakingAMoment dialogs;
    SteadyClock clock;
    HarvestSession session(clock, dialogs, {});
    ReportList& list = session.List(ListId::CompanyList);
    for (int row = 0; row < Companies().RowCount(); ++row) {
        std::vector<Text> cells;
        for (int column = 0; column < Companies().ColumnCount(); ++column)
            cells.push_back(Companies().GetCellText(row, column));
        list.AppendRows({std::move(cells)});
    }
    int saved = 0;
    QObject::connect(&session, &HarvestSession::NoteChanged, &session, [&] {
        if (session.Note().starts_with(Gbk(u"已导出"))) ++saved;
    });
    for (auto _ : state) {
        dialogs.SetNextFileName(folder.File(name));
        TickWatch watch;
        const int before = saved;
        (session.*command)();
        while (saved == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        watch.Report(state);
    }
}

void BM_XlsCommand(benchmark::State& state) {
    RunCommand(state, "companies.xls", &HarvestSession::SpreadsheetExport);
}

void BM_XlsxCommand(benchmark::State& state) {
    RunCommand(state, "companies.xlsx", &HarvestSession::WorkbookExport);
}

void BM_TextCommand(benchmark::State& state) {
    RunCommand(state, "companies.txt", &HarvestSession::TextExport);
}

void Medians(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
}

BENCHMARK(BM_ListCopy)->Apply(Medians);
BENCHMARK(BM_XlsWrite)->Apply(Medians);
BENCHMARK(BM_XlsxWrite)->Apply(Medians);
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
