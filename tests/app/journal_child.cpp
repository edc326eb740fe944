// The real window harvesting into a journal, as a process of its own that a
// test kills in the middle of the harvest. Presses "搜  索" against the
// directory at HOST and prints, whenever the lists have grown, a line
//
//   <steady clock in ns> <work rows> <companies>
//
// so that the test knows what the window had applied, and when.
//
//   journal_child JOURNAL HOST

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"
#include "core/user_dialogs.h"

namespace {

class NoDialogs : public lodexa::UserDialogs {
public:
    lodexa::MessageAnswer ShowMessage(const lodexa::MessageRequest&) override {
        return lodexa::MessageAnswer::No;
    }
    std::optional<std::string> AskSaveFile(const lodexa::SaveFileRequest&) override { return {}; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: journal_child JOURNAL HOST\n");
        return EXIT_FAILURE;
    }
    QApplication application(argc, argv);
    NoDialogs dialogs;
    lodexa::StartupEnvironment environment;
    environment.guardPort = 0;
    environment.journalPath = argv[1];
    environment.directoryHost = argv[2];
    lodexa::MainWindow window(dialogs, environment);
    window.OnCreated();

    int works = -1;
    int companies = -1;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, &window, [&] {
        if (window.WorkList().RowCount() == works && window.CompanyList().RowCount() == companies)
            return;
        works = window.WorkList().RowCount();
        companies = window.CompanyList().RowCount();
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("%lld %d %d\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                    works, companies);
        std::fflush(stdout);
    });
    report.start(1);
    window.findChild<QPushButton*>(QStringLiteral("按钮2"))->click();
    return QApplication::exec();
}
