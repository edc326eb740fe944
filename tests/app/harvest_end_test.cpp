// The end of a harvest in a window the user is not looking at: the taskbar
// entry asks for attention and the title says "采集完成" until the window is
// activated; a window in front is left as it is.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "platform/gbk.h"
#include "tests/support/case_name.h"
#include "tests/support/demo_directory.h"
#include "tests/support/free_port.h"
#include "tests/support/session_fixture.h"

namespace lodexa {
namespace {

struct EndCase {
    const char* name;
    demo::SiteOptions site;
    bool inTheBackground;
    // What the status bar's third part says at the end.
    const char16_t* ended;

    friend void PrintTo(const EndCase& row, std::ostream* out) { *out << row.name; }
};

class HarvestEndTest : public ::testing::TestWithParam<EndCase> {
protected:
    HarvestEndTest() : session(clock, dialogs, testing::SetupFor(demo.Host())) {
        StartupEnvironment environment;
        environment.guardPort = testing::FreePort();
        environment.askForAttention = [this](QWidget* asking) {
            ++alerts;
            QApplication::alert(asking);
        };
        window = std::make_unique<MainWindow>(session, dialogs, environment);
        window->OnCreated();
    }

    testing::DemoDirectory demo{GetParam().site};
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session;
    std::unique_ptr<MainWindow> window;
    int alerts = 0;
};

TEST_P(HarvestEndTest, WindowInTheBackgroundAsksForAttentionUntilActivated) {
    const QString title = window->windowTitle();
    QWidget other;
    other.show();
    QWidget* front = GetParam().inTheBackground ? &other : window.get();
    front->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(front));

    ASSERT_TRUE(testing::HarvestToTheEnd(session, clock));
    EXPECT_TRUE(
        TextContains(testing::StatusOf(session, StatusPart::Progress), Gbk(GetParam().ended)));
    testing::LetRun(session, clock, 20);
    const int asked = GetParam().inTheBackground ? 1 : 0;
    EXPECT_EQ(alerts, asked) << "once, at the end";
    EXPECT_EQ(window->windowTitle(), asked ? Q(u"采集完成") : title);

    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(alerts, asked);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, HarvestEndTest,
    ::testing::Values(EndCase{"CompleteInTheBackground", {.companyCount = 30}, true, u"采集完成"},
                      EndCase{"WithACompanyGivenUpInTheBackground",
                              {.companyCount = 30, .failingCompany = 3},
                              true,
                              u"采集结束；1家未能下载"},
                      EndCase{"CompleteInFront", {.companyCount = 30}, false, u"采集完成"}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
