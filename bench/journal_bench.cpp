// What the harvest journal costs the window's thread, and how long a restore
// takes. A real (offscreen) window holds a company list of 1,000 or 200,000
// companies and a work list with STEPS rows more, whose company steps run
// against pages served from memory. The window thread's CPU time per step is
// measured without a journal and with one (restored from a journal file of
// that size, which is timed too). Beside it, the journal's own hook after a
// step, alone. Run from a Release or RelWithDebInfo build:
//
//   QT_QPA_PLATFORM=offscreen journal_bench [STEPS] [ROUNDS]
//
// Time on a machine shared with other work is noisy; instructions are not.
// One back-to-back run, with or without the journal and with the window
// hidden (its repaints come by the clock, not by the step), for callgrind to
// count the window thread's instructions per step:
//
//   QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no
//       --toggle-collect='*StepsOneAfterAnother*' --separate-threads=yes
//       journal_bench once COMPANIES STEPS with|without
//
// Steps run once back to back (the leanest step, the harshest ratio) and once
// on the window's timers (the pace of a real harvest). Prints medians of
// ROUNDS runs of STEPS steps each: the step's window-thread time without and
// with the journal, the median and the spread of the rounds' differences, the
// hook alone and its share of a step without the journal, and the restore.

#include <time.h>

#include <QApplication>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/report_list_view.h"
#include "bench/silent_dialogs.h"
#include "bench/thread_seconds.h"
#include "journal/harvest_journal.h"
#include "platform/gbk.h"
#include "platform/journal_store.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

const Text kHost = "bench.test";

Text Address(int id) {
    return "http://" + kHost + "/company/" + std::to_string(id) + ".html";
}

// A company as the directory lists it and as its page names it.
Text Name(int id) {
    return Gbk(u"杭州市医疗器械有限公司") + DecimalText(id);
}

std::vector<Text> CompanyRow(int id) {
    const Text number = DecimalText(id);
    return {Name(id),
            Gbk(u"王经理"),
            "0571-8" + number,
            "138" + number,
            "0571-6" + number,
            number + "@qq.com",
            Gbk(u"浙江省杭州市西湖区文三路 ") + number};
}

// The company page of `id`, in the site's markup and UTF-8.
PageDownload CompanyPageOf(int id) {
    const std::string number = std::to_string(id);
    auto item = [](const std::string& label, const std::string& value) {
        return "<ul><li class=\"mp6\">" + label + "</li><li class=\"mp7\">" + value + "</li></ul>";
    };
    PageDownload page;
    page.status = 200;
    page.body =
        "<div class=\"mp4\"><b>杭州市医疗器械有限公司" + number +
        "</b><br><br><span class=\"mtext\">王经理</span><br><br></div><div class=\"mp5\">" +
        item("电话：", "0571-8" + number) + item("手机：", "138" + number) +
        item("传真：", "0571-6" + number) +
        item("邮件：", "<a href=\"mailto:" + number +
                           "@qq.com?subject=%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%BB%A7%B5%C4%"
                           "D1%AF%C5%CC\" class=\"orange\" target=_blank>" +
                           number + "@qq.com</a>") +
        item("地址：", "浙江省杭州市西湖区文三路 " + number) + "\n";
    return page;
}

// Company pages; a result page lists nothing, which ends the search walk.
PageDownload ServeFromMemory(const Text& url) {
    const auto company = url.find("/company/");
    if (company == Text::npos) {
        PageDownload empty;
        empty.status = 200;
        return empty;
    }
    return CompanyPageOf(std::stoi(url.substr(company + 9)));
}

// The work list and company list of a harvest with `companies` companies and
// `steps` work rows still to visit.
JournalChange HarvestOf(int companies, int steps) {
    JournalChange harvest;
    for (int id = 0; id < companies + steps; ++id)
        harvest.workRows.push_back({Name(id), Address(id)});
    for (int id = 0; id < companies; ++id)
        harvest.companies.push_back(CompanyRow(id));
    harvest.state = {
        .keyword = Gbk(u"医疗器械"),
        .pageCounter = (companies + steps) / 20 + 1,
        .searchEnded = true,
        .failedPages = {},
        .earlierFailedPages = {},
        .failedRows = {},
        .waitingPages = {},
        .waitingRows = {},
        .cursor = companies,
        .visitedRow = companies - 1,
        .keywordQueue = {},
        .workCountText = Gbk(u"搜索结果：") + DecimalText(companies + steps) + Gbk(u"条"),
        .companyCountText = Gbk(u"名录搜索结果：") + DecimalText(companies) + Gbk(u"条")};
    return harvest;
}

void WriteJournal(const std::filesystem::path& path, const JournalChange& harvest) {
    std::error_code error;
    auto store = JournalStore::Open(path, error);
    if (!store || store->Write(harvest)) {
        std::fprintf(stderr, "journal_bench: the journal cannot be written\n");
        std::exit(EXIT_FAILURE);
    }
}

// One company step after the other, as fast as they apply: each started as a
// double click on the work list starts one. A function of its own, so that
// callgrind can count the window thread's instructions in it alone (see main).
[[gnu::noinline]] void StepsOneAfterAnother(MainWindow& window, HarvestSession& session,
                                            int steps) {
    auto* workList = window.findChild<ReportListView*>(QStringLiteral("超级列表框1"));
    const ReportList& companyList = session.List(ListId::CompanyList);
    for (int step = 0; step < steps; ++step) {
        const int listed = companyList.RowCount();
        Q_EMIT workList->DoubleClicked();
        while (companyList.RowCount() == listed)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

struct Run {
    double stepMicroseconds = 0;  // window thread CPU per company step
    double restoreSeconds = 0;    // OnCreated with the restore, wall time
};

// Runs `steps` company steps in a window holding `companies` companies, with
// a journal restored from a file of that size or without a journal.
Run CompanySteps(int companies, int steps, bool journal, bool onTimers, bool shown = true) {
    testing::TempFolder folder;
    SilentDialogs dialogs;
    SessionSetup setup;
    setup.directoryHost = kHost;
    setup.fetchPage = ServeFromMemory;
    JournalChange harvest = HarvestOf(companies, steps);
    if (journal) {
        setup.journalPath = folder.Path() / "journal.sqlite";
        WriteJournal(setup.journalPath, harvest);
    }
    SteadyClock clock;
    HarvestSession session(clock, dialogs, setup);
    ReportList& workList = session.List(ListId::WorkList);
    ReportList& companyList = session.List(ListId::CompanyList);
    StartupEnvironment environment;
    environment.guardPort = 0;
    MainWindow window(session, dialogs, environment);
    Run run;
    const auto start = std::chrono::steady_clock::now();
    window.OnCreated();
    QApplication::processEvents();
    run.restoreSeconds = Since(start);
    if (!shown) window.hide();
    if (!journal) {
        workList.AppendRows(std::move(harvest.workRows));
        companyList.AppendRows(std::move(harvest.companies));
        workList.SelectRow(companies);
    }
    // The window has painted and its timers have run before the steps.
    const auto settle = std::chrono::steady_clock::now();
    while (Since(settle) < 0.5)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    if (companyList.RowCount() != companies) {
        std::fprintf(stderr, "journal_bench: %d companies restored of %d\n", companyList.RowCount(),
                     companies);
        std::exit(EXIT_FAILURE);
    }

    const double before = ThreadSeconds();
    if (onTimers) {
        // "搜  索": the walks run on the window's own timers until every work
        // row was visited and the harvest completes by itself.
        auto* search = window.findChild<QPushButton*>(QStringLiteral("按钮2"));
        search->click();
        while (!search->isVisible())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
        StepsOneAfterAnother(window, session, steps);
    }
    if (companyList.RowCount() != companies + steps) {
        std::fprintf(stderr, "journal_bench: %d companies after the steps, not %d\n",
                     companyList.RowCount(), companies + steps);
        std::exit(EXIT_FAILURE);
    }
    run.stepMicroseconds = (ThreadSeconds() - before) * 1e6 / steps;
    return run;
}

// The journal's hook alone after `steps` steps that each appended a company
// to a list of `companies`: microseconds per call.
double HookAlone(int companies, int steps) {
    testing::TempFolder folder;
    SilentDialogs dialogs;
    ReportList work({"title", "address"});
    ReportList list({"0", "1", "2", "3", "4", "5", "6"});
    StatusTexts status;
    SearchHarvester search;
    DetailHarvester detail;
    KeywordQueue queue;
    const auto path = folder.Path() / "journal.sqlite";
    WriteJournal(path, HarvestOf(companies, steps));
    HarvestJournal journal({work, list, status, search, detail, queue}, path, dialogs, nullptr);
    journal.Open();
    std::vector<double> calls;
    for (int step = 0; step < steps; ++step) {
        list.AppendRows({CompanyRow(companies + step)});
        work.SelectRow(companies + step + 1);
        status.SetStatusText(StatusPart::CompanyCount,
                             Gbk(u"名录搜索结果：") + DecimalText(list.RowCount()) + Gbk(u"条"));
        // The wall clock reads in nanoseconds without a system call.
        const auto before = std::chrono::steady_clock::now();
        journal.StepApplied();
        calls.push_back(Since(before) * 1e6);
    }
    return Median(calls);
}

}  // namespace
}  // namespace lodexa

int main(int argc, char** argv) {
    using namespace lodexa;
    QApplication application(argc, argv);
    if (argc == 5 && std::string(argv[1]) == "once") {
        const Run run = CompanySteps(std::atoi(argv[2]), std::atoi(argv[3]),
                                     std::string(argv[4]) == "with", false, false);
        std::printf("%.1f us per step, restore %.3f s\n", run.stepMicroseconds, run.restoreSeconds);
        return EXIT_SUCCESS;
    }
    const int steps = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    std::printf("company steps from memory, %d steps, median of %d rounds\n", steps, rounds);
    std::printf("%-12s %10s %13s %13s %7s %13s %10s %10s %12s\n", "steps", "companies",
                "without (us)", "with (us)", "more", "spread", "hook (us)", "hook/step",
                "restore (s)");
    for (bool onTimers : {false, true}) {
        for (int companies : {1000, 200000}) {
            std::vector<double> without;
            std::vector<double> with;
            std::vector<double> ratios;
            std::vector<double> restores;
            std::vector<double> hooks;
            for (int round = 0; round < rounds; ++round) {
                // Back to back, in turns first, so that a change of the
                // machine's load weighs on both alike.
                Run plain;
                Run journaled;
                if (round % 2 == 0) plain = CompanySteps(companies, steps, false, onTimers);
                journaled = CompanySteps(companies, steps, true, onTimers);
                if (round % 2 == 1) plain = CompanySteps(companies, steps, false, onTimers);
                without.push_back(plain.stepMicroseconds);
                with.push_back(journaled.stepMicroseconds);
                ratios.push_back(100 * (journaled.stepMicroseconds / plain.stepMicroseconds - 1));
                restores.push_back(journaled.restoreSeconds);
                hooks.push_back(HookAlone(companies, steps));
            }
            std::sort(ratios.begin(), ratios.end());
            const double hook = Median(hooks);
            std::printf(
                "%-12s %10d %13.1f %13.1f %6.1f%% %5.0f%%..%+4.0f%% %10.2f %9.1f%% %12.3f\n",
                onTimers ? "on timers" : "back to back", companies, Median(without), Median(with),
                Median(ratios), ratios.front(), ratios.back(), hook, 100 * hook / Median(without),
                Median(restores));
        }
    }
    return EXIT_SUCCESS;
}
