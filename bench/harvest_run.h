#pragma once
// A harvest of "医疗器械" in a real window against the demo directory run as a
// process of its own, measured: time, pages, the window's and the process's
// CPU. Shared by the harvest benchmarks.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "bench/silent_dialogs.h"
#include "net/page_fetcher.h"

namespace lodexa::bench {

inline double Seconds(clockid_t clock) {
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
    int requests = 0;          // pages asked for, tries again included
    int companyRequests = 0;   // of them, company pages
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
inline Run HarvestInWindow(const Text& host, bool shown, double limitSeconds) {
    SilentDialogs dialogs;
    SteadyClock sessionClock;
    SessionSetup setup;
    setup.directoryHost = host;
    auto requests = std::make_shared<std::atomic<int>>(0);
    auto companyRequests = std::make_shared<std::atomic<int>>(0);
    setup.fetchPage = [requests, companyRequests](const Text& url) {
        ++*requests;
        if (url.find("/company/") != Text::npos) ++*companyRequests;
        return FetchPage(url);
    };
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
    run.requests = *requests;
    run.companyRequests = *companyRequests;
    const ReportList& work = session.List(ListId::WorkList);
    run.companyPages = work.SelectedRow() + 1;
    run.companies = session.List(ListId::CompanyList).RowCount();
    for (int row = 0; row < run.companyPages; ++row)
        run.companyAddresses.push_back(work.GetCellText(row, 1));
    return run;
}

inline double Median(std::vector<double> values) {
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

// Starts the demo directory as a process of its own on a free port, with
// `misbehaviour` among its options, and returns its host, or nothing when it
// did not start.
inline std::optional<Text> StartDemo(QProcess& demo, int latencyMs, int companies,
                                     const QStringList& misbehaviour = {}) {
    demo.setProgram(QCoreApplication::applicationDirPath() +
                    QStringLiteral("/../demo/lodexa-demo"));
    demo.setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"),
                                  QStringLiteral("--latency-ms"), QString::number(latencyMs),
                                  QStringLiteral("--companies"), QString::number(companies)} +
                      misbehaviour);
    demo.start();
    if (!demo.waitForReadyRead(10000)) return std::nullopt;
    const QString line = QString::fromUtf8(demo.readLine());
    const qsizetype at = line.indexOf(QStringLiteral("http://"));
    if (at < 0) return std::nullopt;
    return line.mid(at + 7).trimmed().chopped(1).toStdString();
}

}  // namespace lodexa::bench
