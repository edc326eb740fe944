// The journal as start-up opens it: only the copy that the single-instance
// guard lets run ever opens it; a refused copy leaves it to the first.

#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>

#include "app/main_window.h"
#include "platform/gbk.h"
#include "tests/support/demo_directory.h"
#include "tests/support/event_loop.h"
#include "tests/support/free_port.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

// A start of the program against the demo directory, with its journal.
struct Start {
    Start(testing::ScriptedDialogs& dialogs, const Text& host, const std::filesystem::path& journal,
          std::uint16_t guardPort)
        : session(clock, dialogs, testing::SetupFor(host, journal)),
          window(session, dialogs, Environment(guardPort)) {
        window.OnCreated();
        // The journal opens on the event loop's next turn after the show.
        if (!window.IsClosed()) testing::RunUntil([this] { return session.JournalOpened(); }, 5000);
    }
    static StartupEnvironment Environment(std::uint16_t guardPort) {
        StartupEnvironment environment;
        environment.guardPort = guardPort;
        return environment;
    }
    testing::ManualClock clock;
    HarvestSession session;
    MainWindow window;
};

TEST(StartupJournalTest, RefusedSecondCopyLeavesTheJournalAlone) {
    testing::DemoDirectory demo({.companyCount = 600});
    testing::TempFolder folder;
    const std::filesystem::path journal = folder.Path() / "journal.sqlite";
    const std::uint16_t guardPort = testing::FreePort();
    testing::ScriptedDialogs firstDialogs;
    auto first = std::make_unique<Start>(firstDialogs, demo.Host(), journal, guardPort);
    first->session.Search();
    ASSERT_TRUE(testing::RunSessionUntil(first->session, first->clock, [&] {
        return first->session.List(ListId::CompanyList).RowCount() >= 5;
    }));

    testing::ScriptedDialogs secondDialogs;
    auto second = std::make_unique<Start>(secondDialogs, demo.Host(), journal, guardPort);
    EXPECT_TRUE(second->window.IsClosed());
    ASSERT_EQ(secondDialogs.messages.size(), 1u);
    EXPECT_EQ(secondDialogs.messages[0].text, Gbk(u"本程序已运行,请勿重复运行!"));
    second.reset();

    ASSERT_TRUE(testing::RunSessionUntil(first->session, first->clock,
                                         [&] { return !first->session.Running(); }));
    const int companies = first->session.List(ListId::CompanyList).RowCount();
    first.reset();
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename(), "journal.sqlite");
    testing::ScriptedDialogs next;
    next.SetNextAnswer(MessageAnswer::Yes);
    Start third(next, demo.Host(), journal, guardPort);
    EXPECT_EQ(third.session.List(ListId::CompanyList).RowCount(), companies);
}

}  // namespace
}  // namespace lodexa
