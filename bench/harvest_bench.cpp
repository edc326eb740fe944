// Harvest speed against the demo directory, run as a process of its own with
// an added latency per request: a session's two walks with its window shown
// and hidden, in a real event loop, side by side with the limit, a serial loop of requests over
// the same company pages on one kept connection. Run from a Release or
// RelWithDebInfo build:
//
//   harvest_bench LATENCY_MS [COMPANIES] [SECONDS] [ROUNDS]
//
// A harvest runs until it completes or SECONDS have passed. Prints medians.

#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "bench/silent_dialogs.h"
#include "net/page_fetcher.h"
#include "platform/http_client.h"

namespace lodexa {
namespace {

double Seconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU time of this thread and of the whole process.
struct CpuClock {
    double thread = Seconds(CLOCK_THREAD_CPUTIME_ID);
    double process = Seconds(CLOCK_PROCESS_CPUTIME_ID);
};

struct Run {
    double seconds = 0;
    double searchSeconds = 0;  // until the last result page came in
    int resultPages = 0;       // asked for, the empty last one included
    int companyPages = 0;      // rows the company walk visited
    int companies = 0;         // rows appended to the company list
    double windowCpu = 0;
    double processCpu = 0;
    bool completed = false;
    std::vector<std::string> companyAddresses;

    int Pages() const { return resultPages + companyPages; }
    // Result pages with listings and company pages that gave a company.
    int UsefulPages() const { return std::max(0, resultPages - 1) + companies; }
};

// Presses "搜  索" and lets the window's event loop run until the harvest has
// completed or `limitSeconds` have passed.
Run HarvestInWindow(const Text& host, bool shown, double limitSeconds) {
    SilentDialogs dialogs;
    SteadyClock sessionClock;
    SessionSetup setup;
    setup.directoryHost = host;
    HarvestSession session(sessionClock, dialogs, setup);
    StartupEnvironment environment;
    environment.guardPort = 0;
    MainWindow window(session, dialogs, environment);
    window.OnCreated();
    if (!shown) window.hide();
    auto* search = window.findChild<QPushButton*>(QStringLiteral("按钮2"));

    Run run;
    QElapsedTimer clock;
    QEventLoop loop;
    std::int32_t pagesSeen = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (session.PageCounter() != pagesSeen) {
            pagesSeen = session.PageCounter();
            run.searchSeconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        }
        if (!search->isHidden() ||
            static_cast<double>(clock.nsecsElapsed()) / 1e9 >= limitSeconds) {
            loop.quit();
        }
    });
    const CpuClock before;
    clock.start();
    search->click();
    watch.start(10);
    loop.exec();
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const CpuClock after;
    run.completed = !search->isHidden();
    window.findChild<QPushButton*>(QStringLiteral("按钮6"))->click();

    run.windowCpu = after.thread - before.thread;
    run.processCpu = after.process - before.process;
    run.resultPages = session.PageCounter();
    const ReportList& work = session.List(ListId::WorkList);
    run.companyPages = work.SelectedRow() + 1;
    run.companies = session.List(ListId::CompanyList).RowCount();
    for (int row = 0; row < run.companyPages; ++row)
        run.companyAddresses.push_back(work.GetCellText(row, 1));
    return run;
}

// The same company pages, one after another on this thread's kept connection.
Run SerialLoop(const std::vector<std::string>& addresses) {
    Run run;
    const CpuClock before;
    QElapsedTimer clock;
    clock.start();
    for (const std::string& address : addresses)
        run.companies += FetchPage(address).failure == DownloadFailure::None;
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const CpuClock after;
    run.companyPages = static_cast<int>(addresses.size());
    run.processCpu = after.process - before.process;
    run.windowCpu = after.thread - before.thread;
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

template <typename Figure>
double MedianOf(const std::vector<Run>& runs, Figure figure) {
    std::vector<double> values;
    for (const Run& run : runs)
        values.push_back(figure(run));
    return Median(values);
}

void Print(const char* what, const std::vector<Run>& runs) {
    auto perSecond = [](double count, double seconds) { return seconds > 0 ? count / seconds : 0; };
    std::printf(
        "%-26s %7.2f s %6.0f pages %6.0f useful %7.1f result/s %6.1f company/s %6.1f useful/s "
        "%5.1f%% window busy %6.2f cpu s/1000 pages%s\n",
        what, MedianOf(runs, [](const Run& r) { return r.seconds; }),
        MedianOf(runs, [](const Run& r) { return r.Pages(); }),
        MedianOf(runs, [](const Run& r) { return r.UsefulPages(); }),
        MedianOf(runs, [&](const Run& r) { return perSecond(r.resultPages, r.searchSeconds); }),
        MedianOf(runs, [&](const Run& r) { return perSecond(r.companyPages, r.seconds); }),
        MedianOf(runs, [&](const Run& r) { return perSecond(r.UsefulPages(), r.seconds); }),
        MedianOf(runs, [](const Run& r) { return 100 * r.windowCpu / r.seconds; }),
        MedianOf(runs, [](const Run& r) { return 1000 * r.processCpu / std::max(1, r.Pages()); }),
        std::all_of(runs.begin(), runs.end(), [](const Run& r) { return r.completed; })
            ? ", completed"
            : "");
}

// Starts the demo directory as a process of its own on a free port and
// returns its host, or nothing when it did not start.
std::optional<Text> StartDemo(QProcess& demo, int latencyMs, int companies) {
    demo.setProgram(QCoreApplication::applicationDirPath() +
                    QStringLiteral("/../demo/lodexa-demo"));
    demo.setArguments({QStringLiteral("--port"), QStringLiteral("0"),
                       QStringLiteral("--latency-ms"), QString::number(latencyMs),
                       QStringLiteral("--companies"), QString::number(companies)});
    demo.start();
    if (!demo.waitForReadyRead(10000)) return std::nullopt;
    const QString line = QString::fromUtf8(demo.readLine());
    const qsizetype at = line.indexOf(QStringLiteral("http://"));
    if (at < 0) return std::nullopt;
    return line.mid(at + 7).trimmed().chopped(1).toStdString();
}

}  // namespace
}  // namespace lodexa

int main(int argc, char** argv) {
    using namespace lodexa;
    QApplication application(argc, argv);
    const int latencyMs = argc > 1 ? std::atoi(argv[1]) : 20;
    const int companies = argc > 2 ? std::atoi(argv[2]) : 6000;
    const double limitSeconds = argc > 3 ? std::atof(argv[3]) : 600;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;

    QProcess demo;
    const std::optional<Text> host = StartDemo(demo, latencyMs, companies);
    if (!host) {
        std::fprintf(stderr, "harvest_bench: the demo directory did not start\n");
        return EXIT_FAILURE;
    }
    std::printf(
        "\"医疗器械\" from the demo directory at %s, %d companies, %d ms per request, "
        "at most %.0f s, median of %d rounds\n",
        host->c_str(), companies, latencyMs, limitSeconds, rounds);
    std::vector<Run> shown;
    std::vector<Run> hidden;
    std::vector<Run> serial;
    for (int round = 0; round < rounds; ++round) {
        shown.push_back(HarvestInWindow(*host, true, limitSeconds));
        hidden.push_back(HarvestInWindow(*host, false, limitSeconds));
        serial.push_back(SerialLoop(shown.back().companyAddresses));
    }
    Print("window shown, two walks", shown);
    Print("window hidden, two walks", hidden);
    Print("serial kept-alive loop", serial);
    const double whole = MedianOf(shown, [](const Run& r) { return r.seconds; });
    const double loop = MedianOf(serial, [](const Run& r) { return r.seconds; });
    std::printf("whole harvest / serial loop over its company pages: %.3f\n", whole / loop);
    demo.terminate();
    demo.waitForFinished();
    return EXIT_SUCCESS;
}
