// Harvest throughput against the demo directory with an added latency per
// request: the window's two walks, each with its download on a worker thread,
// against a plain serial loop of PageFetcher calls over the same addresses.
// Prints its figures; run from a Release or RelWithDebInfo build.

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "demo/demo_site.h"
#include "net/page_fetcher.h"
#include "platform/user_dialogs.h"

namespace lodexa {
namespace {

class SilentDialogs : public UserDialogs {
public:
    MessageAnswer ShowMessage(const MessageRequest&) override { return MessageAnswer::Yes; }
    std::optional<std::string> AskSaveFile(const SaveFileRequest&) override { return {}; }
};

struct Figures {
    std::size_t pages;
    double seconds;
};

// Presses the search button and lets the window run until `companies` are listed.
Figures HarvestInWindow(demo::DemoSite& site, int companies, std::vector<std::string>& addresses) {
    SilentDialogs dialogs;
    StartupEnvironment environment;
    environment.guardPort = 0;
    environment.directoryHost = "127.0.0.1:" + std::to_string(site.Port());
    MainWindow window(dialogs, environment);
    window.OnCreated();
    const std::size_t before = site.Requests().size();
    QElapsedTimer clock;
    clock.start();
    window.findChild<QPushButton*>(QStringLiteral("按钮2"))->click();
    while (window.CompanyList().RowCount() < companies) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    window.OnStopClicked();
    const auto requests = site.Requests();
    for (std::size_t i = before; i < requests.size(); ++i) {
        addresses.push_back("http://" + environment.directoryHost + requests[i]);
    }
    return {requests.size() - before, seconds};
}

Figures SerialLoop(const std::vector<std::string>& addresses) {
    QElapsedTimer clock;
    clock.start();
    for (const std::string& address : addresses)
        PageFetcher(address);
    return {addresses.size(), static_cast<double>(clock.nsecsElapsed()) / 1e9};
}

void Print(const char* what, const Figures& figures) {
    std::printf("%-34s %6zu pages %8.2f s %8.1f pages/s\n", what, figures.pages, figures.seconds,
                static_cast<double>(figures.pages) / figures.seconds);
}

}  // namespace
}  // namespace lodexa

int main(int argc, char** argv) {
    using namespace lodexa;
    QApplication application(argc, argv);
    const int latencyMs = argc > 1 ? std::atoi(argv[1]) : 20;
    const int companies = argc > 2 ? std::atoi(argv[2]) : 300;
    demo::DemoSite site({.latency = std::chrono::milliseconds(latencyMs)});
    if (!site.Start()) return EXIT_FAILURE;
    std::printf("demo directory with %d ms added per request, harvesting %d companies\n", latencyMs,
                companies);
    std::vector<std::string> addresses;
    Print("window, two walks", HarvestInWindow(site, companies, addresses));
    Print("serial PageFetcher loop", SerialLoop(addresses));
    site.Stop();
    return EXIT_SUCCESS;
}
