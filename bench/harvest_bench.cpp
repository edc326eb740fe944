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

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/harvest_run.h"
#include "net/page_fetcher.h"
#include "platform/http_client.h"

namespace lodexa {
namespace {

using bench::CpuClock;
using bench::MedianOf;
using bench::Run;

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
    const std::optional<Text> host = bench::StartDemo(demo, latencyMs, companies);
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
        shown.push_back(bench::HarvestInWindow(*host, true, limitSeconds));
        hidden.push_back(bench::HarvestInWindow(*host, false, limitSeconds));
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
