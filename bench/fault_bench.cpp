// What passing and lasting faults of single pages cost a whole harvest: the
// demo directory's harvest of "医疗器械" with one answer in 50 unreadable
// (--binary-every 50) and with one listed company's page answering HTTP 500
// every time (--failing-company), side by side with the same harvest from a
// directory without faults, rounds interleaved. Run from a Release or
// RelWithDebInfo build:
//
//   fault_bench LATENCY_MS [COMPANIES] [ROUNDS]
//
// Prints medians, each harvest's time as a ratio to the faultless one, and
// the requests a second.

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/harvest_run.h"
#include "demo/directory.h"
#include "demo/rough_edges.h"

namespace lodexa {
namespace {

using bench::MedianOf;
using bench::Run;

// A listing of "医疗器械" in the middle of the harvest whose page is plain and
// listed once.
int ListedCompany(int companies) {
    const std::vector<int> ids = demo::Directory(companies).Search("医疗器械");
    for (std::size_t i = ids.size() / 2; i < ids.size(); ++i) {
        const int id = ids[i];
        if (!demo::IsPageMissing(id) && !demo::HasLineFeed(id) && !demo::IsListedTwice(id) &&
            !demo::IsUpperCaseTwin(id) && !demo::HasShortTitle(id))
            return id;
    }
    return ids.front();
}

struct Site {
    Site(const char* siteName, QStringList options)
        : name(siteName), misbehaviour(std::move(options)) {}

    const char* name;
    QStringList misbehaviour;
    std::unique_ptr<QProcess> demo = std::make_unique<QProcess>();
    Text host;
    std::vector<Run> runs;
};

}  // namespace
}  // namespace lodexa

int main(int argc, char** argv) {
    using namespace lodexa;
    QApplication application(argc, argv);
    const int latencyMs = argc > 1 ? std::atoi(argv[1]) : 20;
    const int companies = argc > 2 ? std::atoi(argv[2]) : 6000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    const int failing = ListedCompany(companies);

    std::vector<Site> sites;
    sites.emplace_back("without faults", QStringList());
    sites.emplace_back("--binary-every 50",
                       QStringList{QStringLiteral("--binary-every"), QStringLiteral("50")});
    sites.emplace_back("--failing-company",
                       QStringList{QStringLiteral("--failing-company"), QString::number(failing)});
    for (Site& site : sites) {
        const std::optional<Text> host =
            bench::StartDemo(*site.demo, latencyMs, companies, site.misbehaviour);
        if (!host) {
            std::fprintf(stderr, "fault_bench: the demo directory did not start\n");
            return EXIT_FAILURE;
        }
        site.host = *host;
    }
    std::printf(
        "\"医疗器械\" from the demo directory, %d companies, %d ms per request, failing company "
        "%d, window shown, median of %d rounds\n",
        companies, latencyMs, failing, rounds);
    for (int round = 0; round < rounds; ++round) {
        for (Site& site : sites)
            site.runs.push_back(bench::HarvestInWindow(site.host, true, 600));
    }
    const double faultless = MedianOf(sites.front().runs, [](const Run& r) { return r.seconds; });
    for (const Site& site : sites) {
        const double seconds = MedianOf(site.runs, [](const Run& r) { return r.seconds; });
        std::printf("%-20s %7.2f s (rounds:", site.name, seconds);
        for (const Run& run : site.runs)
            std::printf(" %.2f", run.seconds);
        std::printf(
            ") ratio %.3f, %5.0f requests (%5.0f company pages), %6.1f requests/s, %6.1f company "
            "pages/s, %5.0f companies listed%s\n",
            seconds / faultless, MedianOf(site.runs, [](const Run& r) { return r.requests; }),
            MedianOf(site.runs, [](const Run& r) { return r.companyRequests; }),
            MedianOf(site.runs, [](const Run& r) { return r.requests / r.seconds; }),
            MedianOf(site.runs, [](const Run& r) { return r.companyRequests / r.seconds; }),
            MedianOf(site.runs, [](const Run& r) { return r.companies; }),
            std::all_of(site.runs.begin(), site.runs.end(),
                        [](const Run& r) { return r.completed; })
                ? ", completed"
                : "");
    }
    for (Site& site : sites) {
        site.demo->terminate();
        site.demo->waitForFinished();
    }
    return EXIT_SUCCESS;
}
