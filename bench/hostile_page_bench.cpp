// A 10 MB company page that keeps the company-page pattern backtracking, met
// by the window's company walk: how long the step takes, whether the valid
// companies at the page's start and at its very end are kept, and how late a 50 ms timer of the
// window runs meanwhile. The site is a small server of the benchmark's own that lists the one
// company and serves the page.
//
//   hostile_page_bench [REPEATS] [ROUNDS]
//
// REPEATS (16 or 20) shapes the page: see tests/support/hostile_page.h.

#include <httplib.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "bench/silent_dialogs.h"
#include "net/utf8_to_gbk.h"
#include "platform/http_client.h"
#include "tests/support/hostile_page.h"

namespace lodexa {
namespace {

// One harvest's measurements: its wall time, the most the 50 ms ticker came late, and whether the
// valid companies from the hostile page's start and end reached the company list.
struct Round {
    double seconds = 0;
    // The largest gap between two ticks, minus the 50 ms interval. For example, a gap of 230 ms
    // records 180. It never drops below its starting 0.
    double latestTickMs = 0;
    bool first = false;
    bool last = false;
};

// Builds a fresh session and window against `host`, presses search and runs the event loop until
// the search button shows again. There is no time limit, so a step that never ends keeps this
// waiting.
Round HarvestTheHostilePage(const Text& host) {
    SilentDialogs dialogs;
    SteadyClock sessionClock;
    SessionSetup setup;
    setup.directoryHost = host;
    HarvestSession session(sessionClock, dialogs, setup);
    StartupEnvironment environment;
    environment.guardPort = 0;
    MainWindow window(session, dialogs, environment);
    window.OnCreated();
    auto* search = window.findChild<QPushButton*>(QStringLiteral("按钮2"));

    Round round;
    QEventLoop loop;
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer ticker;
    // The ticker also watches the harvest. Each tick first records its lateness, then quits once
    // the search button is visible again.
    QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
        round.latestTickMs =
            std::max(round.latestTickMs, static_cast<double>(sinceTick.nsecsElapsed()) / 1e6 - 50);
        sinceTick.start();
        if (!search->isHidden()) loop.quit();
    });
    clock.start();
    // Started together with the ticker, so the first gap is measured from the ticker's start.
    sinceTick.start();
    ticker.start(50);
    // The ticker starts before the click, so any time the click itself holds the thread shows up
    // in the next tick's gap.
    search->click();
    loop.exec();
    round.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const ReportList& companies = session.List(ListId::CompanyList);
    // The expected names are converted with Utf8ToGbk before they are compared to the list's
    // cells.
    for (int row = 0; row < companies.RowCount(); ++row) {
        round.first = round.first ||
                      companies.GetCellText(row, 0) == Utf8ToGbk(testing::kHostileFirstCompany);
        round.last =
            round.last || companies.GetCellText(row, 0) == Utf8ToGbk(testing::kHostileLastCompany);
    }
    return round;
}

}  // namespace
}  // namespace lodexa

int main(int argc, char** argv) {
    using namespace lodexa;
    QApplication application(argc, argv);
    const int repeats = argc > 1 ? std::atoi(argv[1]) : 16;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;

    // 10 << 20 is 10,485,760 bytes, the 10 MB page.
    const std::string page = testing::HostileCompanyPage(10 << 20, repeats);
    httplib::Server server;
    int port = 0;
    // Only result page 1 lists the one company, at this server's own port. Every other result page
    // is empty.
    server.Get("/search/index.php", [&](const httplib::Request& request,
                                        httplib::Response& response) {
        std::string body;
        if (request.get_param_value("p") == "1") {
            body = "<div class=\"sup-name\"><a href=\"http://127.0.0.1:" + std::to_string(port) +
                   "/company/1.html\" target=\"_blank\" title=\"瑞康医疗器械\">";
        }
        response.set_content(body, "text/html; charset=utf-8");
    });
    server.Get("/company/1.html", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(page, "text/html; charset=utf-8");
    });
    // Binding to any port fills `port`. The handlers read it by reference, so they see this value.
    port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    // Harvests start only after the server thread is listening.
    while (!server.is_running())
        std::this_thread::yield();

    std::printf("a %.1f MB company page, %d repeats a line, %d rounds\n",
                static_cast<double>(page.size()) / 1e6, repeats, rounds);
    std::vector<double> seconds;
    std::vector<double> latest;
    // Both start true and are ANDed over the rounds, so "yes" means kept in every round.
    bool first = true;
    bool last = true;
    for (int i = 0; i < rounds; ++i) {
        const Round round = HarvestTheHostilePage("127.0.0.1:" + std::to_string(port));
        seconds.push_back(round.seconds);
        latest.push_back(round.latestTickMs);
        first = first && round.first;
        last = last && round.last;
    }
    // Sorted, size/2 gives the median and back() gives the worst round.
    std::sort(seconds.begin(), seconds.end());
    std::sort(latest.begin(), latest.end());
    std::printf(
        "whole harvest: median %.2f s; 50 ms timer late by at most %.1f ms (median of "
        "rounds), %.1f ms (worst); valid company kept: at the start %s, at the end %s\n",
        seconds[seconds.size() / 2], latest[latest.size() / 2], latest.back(), first ? "yes" : "no",
        last ? "yes" : "no");
    server.stop();
    serving.join();
    // Fails if any round lost either valid company.
    return first && last ? EXIT_SUCCESS : EXIT_FAILURE;
}
