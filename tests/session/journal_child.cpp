// A harvest session writing its journal, as a process of its own that a test
// kills in the middle of the harvest. Searches the directory at HOST and
// prints, whenever the lists or the journal have changed and at least every
// 100 ms (so that a test waiting for a moment hears of it when the harvest
// has ended), a line
//
//   <steady clock in ns> <work rows> <companies> <1 when the journal holds them, else 0>
//
// so that the test knows what the session had applied and written, and when. With
// DELETE_AT, once the company list holds that many companies the first is
// deleted, as the user deletes it, and that line ends with its name's GBK
// bytes in hexadecimal (0: nothing is deleted). With keywords after it, the
// session harvests them as a queue.
//
//   journal_child JOURNAL HOST [DELETE_AT [KEYWORD...]]

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/user_dialogs.h"
#include "session/harvest_session.h"

namespace {

class NoDialogs : public lodexa::UserDialogs {
public:
    explicit NoDialogs(lodexa::KeywordLines keywords) : keywords_(std::move(keywords)) {}
    lodexa::MessageAnswer ShowMessage(const lodexa::MessageRequest&) override {
        return lodexa::MessageAnswer::No;
    }
    std::optional<std::string> AskSaveFile(const lodexa::SaveFileRequest&) override { return {}; }
    std::optional<lodexa::KeywordLines> AskKeywords(const lodexa::KeywordLines&) override {
        return keywords_;
    }

private:
    lodexa::KeywordLines keywords_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: journal_child JOURNAL HOST [DELETE_AT [KEYWORD...]]\n");
        return EXIT_FAILURE;
    }
    QCoreApplication application(argc, argv);
    // Qt's arguments are whole on every system, the keywords too.
    lodexa::KeywordLines keywords;
    for (const QString& keyword : QCoreApplication::arguments().mid(4))
        keywords.push_back(keyword.toStdU16String());
    NoDialogs dialogs(keywords);
    lodexa::SteadyClock clock;
    lodexa::SessionSetup setup;
    setup.journalPath = argv[1];
    setup.directoryHost = argv[2];
    lodexa::HarvestSession session(clock, dialogs, setup);
    session.OpenJournal();
    if (!keywords.empty()) session.EditKeywordQueue();
    const lodexa::ReportList& works = session.List(lodexa::ListId::WorkList);
    const lodexa::ReportList& companies = session.List(lodexa::ListId::CompanyList);

    const int deleteAt = argc >= 4 ? std::atoi(argv[3]) : 0;
    bool deleted = false;
    int reportedWorks = -1;
    int reportedCompanies = -1;
    bool reportedWritten = false;
    auto reportedAt = std::chrono::steady_clock::now();
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, &session, [&] {
        std::string deletedName;
        if (deleteAt > 0 && !deleted && companies.RowCount() >= deleteAt) {
            deleted = true;
            for (const unsigned char byte : companies.GetCellText(0, 0)) {
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02X", byte);
                deletedName += hex;
            }
            session.DeleteCompanies({0});
        }
        const auto now = std::chrono::steady_clock::now();
        if (deletedName.empty() && works.RowCount() == reportedWorks &&
            companies.RowCount() == reportedCompanies &&
            session.JournalWritten() == reportedWritten &&
            now - reportedAt < std::chrono::milliseconds(100))
            return;
        reportedWorks = works.RowCount();
        reportedCompanies = companies.RowCount();
        reportedWritten = session.JournalWritten();
        reportedAt = now;
        std::printf("%lld %d %d %d %s\n",
                    static_cast<long long>(
                        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch())
                            .count()),
                    reportedWorks, reportedCompanies, reportedWritten ? 1 : 0, deletedName.c_str());
        std::fflush(stdout);
    });
    report.start(1);
    session.Search();
    return QCoreApplication::exec();
}
