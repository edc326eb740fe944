// The window grows: at its first size every control stands where it always
// stood, the lists and the status bar's third part take what it grows beyond
// it, and its size, place and state come back at the next start, on a screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/status_bar.h"
#include "app/window_place.h"
#include "platform/gbk.h"
#include "tests/support/case_name.h"
#include "tests/support/event_loop.h"
#include "tests/support/free_port.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/settings_file.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

// The controls and the status bar's parts, as the window of a fixed size
// placed them before it could grow.
struct Place {
    const char16_t* name;
    QRect first;
    // How much of the window's growth, in width and height, it takes in its
    // position and in its size.
    bool moves;
    bool grows;
};

const Place kPlaces[] = {
    {u"编辑框1", {88, 16, 232, 24}, false, false},
    {u"按钮2", {328, 12, 80, 32}, false, false},
    {u"按钮6", {328, 12, 80, 32}, false, false},
    {u"透明标签1", {24, 21, 104, 16}, false, false},
    {u"图片框1", {432, 8, 435, 40}, false, false},
    {u"超级列表框2", {6, 56, 871, 464}, false, true},
    {u"超级列表框1", {8, 56, 220, 464}, false, true},
    {u"透明标签2", {741, 525, 136, 16}, true, false},
};

// A window over an offline session, its settings in a folder of the test's.
struct Program {
    explicit Program(const testing::TempFolder& settings) : session(clock, dialogs, Offline()) {
        StartupEnvironment environment;
        environment.guardPort = testing::FreePort();
        environment.openSettings = testing::SettingsIn(settings.Path());
        window = std::make_unique<MainWindow>(session, dialogs, environment);
        window->OnCreated();
    }
    static SessionSetup Offline() {
        SessionSetup setup;
        setup.fetchPage = [](const Text&) { return PageDownload(); };
        return setup;
    }
    QWidget* Control(const char16_t* name) const { return window->findChild<QWidget*>(Q(name)); }
    QWidget* StatusPart(int part) const {
        return Control(u"状态条1")->findChild<QWidget*>(QStringLiteral("part%1").arg(part));
    }

    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session;
    std::unique_ptr<MainWindow> window;
};

QRect Grown(const Place& place, QSize extra) {
    QRect rect = place.first;
    if (place.moves) rect.translate(extra.width(), extra.height());
    if (place.grows) rect.adjust(0, 0, extra.width(), extra.height());
    return rect;
}

class WindowSizeTest : public ::testing::Test {
protected:
    testing::TempFolder settings;
};

TEST_F(WindowSizeTest, ListsAndThirdStatusPartTakeWhatTheWindowGrows) {
    Program program(settings);
    MainWindow& window = *program.window;
    ASSERT_TRUE(window.isVisible());
    EXPECT_EQ(window.frameGeometry().size(), QSize(890, 587));
    EXPECT_EQ(window.minimumSize(), window.size());

    const QSize first = window.size();
    for (const QSize extra : {QSize(0, 0), QSize(310, 213), QSize(1, 0), QSize(0, 1)}) {
        window.resize(first + extra);
        for (const Place& place : kPlaces) {
            EXPECT_EQ(program.Control(place.name)->geometry(), Grown(place, extra))
                << Q(place.name).toStdString() << " grown by " << extra.width() << "x"
                << extra.height();
        }
        EXPECT_EQ(program.Control(u"状态条1")->geometry(),
                  QRect(0, window.height() - 20, window.width(), 20));
        EXPECT_EQ(program.StatusPart(0)->geometry(), QRect(0, 0, 150, 20));
        EXPECT_EQ(program.StatusPart(1)->geometry(), QRect(150, 0, 150, 20));
        EXPECT_EQ(program.StatusPart(2)->geometry(), QRect(300, 0, 436 + extra.width(), 20));
    }
}

// A progress text cut at the first size is shown whole once the window is wide
// enough, and cut again when it is narrowed.
TEST_F(WindowSizeTest, LongProgressTextIsNoLongerCutInAWiderWindow) {
    Program program(settings);
    MainWindow& window = *program.window;
    const QString text =
        Q(u"关键词 3/10；采集中；进度：1009/1109；每分钟 57 家；失败：2页，17家；重复：12家；"
          u"无法读取：3家；网站无法连接，5秒后重试");
    auto* bar = window.findChild<StatusBar*>(Q(u"状态条1"));
    bar->ShowNote(text);
    EXPECT_NE(bar->PartText(StatusPart::Progress), text);
    window.resize(window.size() + QSize(900, 0));
    EXPECT_EQ(bar->PartText(StatusPart::Progress), text);
    window.resize(window.minimumSize());
    EXPECT_NE(bar->PartText(StatusPart::Progress), text);
}

// At the window's first size the progress text shows its most important
// figures whole, and of the rest only whole pieces, then "…"; the whole text
// is the tooltip. A text that fits is shown as it is.
TEST_F(WindowSizeTest, ProgressTextShowsItsFiguresWholeAtTheFirstSize) {
    Program program(settings);
    MainWindow& window = *program.window;
    auto* bar = window.findChild<StatusBar*>(Q(u"状态条1"));
    auto* third = program.StatusPart(2);
    const struct {
        std::u16string_view text;
        std::u16string_view shownWhole;
    } texts[] = {
        {u"3个关键词采集结束；17家未能下载；进度：1109/1109；重复62家，无法识别3家",
         u"3个关键词采集结束；17家未能下载；进度：1109/1109"},
        {u"关键词 2/3；1家公司页面稍后重试（HTTP 500）；进度：631/1649；每分钟980家；"
         u"剩余约2分钟；失败：0页，5家",
         u"关键词 2/3；1家公司页面稍后重试（HTTP 500）；进度：631/1649"},
        {u"网站拒绝访问（HTTP 403），10分钟后重试；进度：5/20",
         u"网站拒绝访问（HTTP 403），10分钟后重试；进度：5/20"},
        {u"已停止；进度：1029/1705；失败：0页，2家；重复3家",
         u"已停止；进度：1029/1705；失败：0页，2家；重复3家"},
    };
    for (const auto& sample : texts) {
        const QString text = Q(sample.text);
        program.session.Status().SetStatusText(StatusPart::Progress, Gbk(sample.text));
        ASSERT_TRUE(testing::RunUntil(
            [&] { return third->toolTip() == text || bar->PartText(StatusPart::Progress) == text; },
            10000));
        const QString shown = bar->PartText(StatusPart::Progress);
        EXPECT_TRUE(shown.startsWith(Q(sample.shownWhole))) << shown.toStdString();
        if (shown != text) {
            EXPECT_TRUE(shown.endsWith(Q(u"；…"))) << shown.toStdString();
            EXPECT_TRUE(text.startsWith(shown.chopped(1))) << "whole pieces only";
        }
        EXPECT_LE(third->fontMetrics().horizontalAdvance(shown), third->contentsRect().width());
    }
}

// What the next start restores: the size and place of the last window, and
// whether it was maximised; a place on no screen comes back onto one.
TEST_F(WindowSizeTest, NextStartRestoresSizePlaceAndStateOnTheScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    {
        Program first(settings);
        first.window->setGeometry(QRect(area.topLeft() + QPoint(0, 5), QSize(890, 590)));
        first.dialogs.SetNextAnswer(MessageAnswer::Yes);
        ASSERT_TRUE(first.window->close());
    }
    {
        Program second(settings);
        EXPECT_EQ(second.window->geometry(), QRect(area.topLeft() + QPoint(0, 5), QSize(890, 590)));
        EXPECT_FALSE(second.window->isMaximized());
        second.window->move(area.bottomRight() + QPoint(4000, 3000));
        second.dialogs.SetNextAnswer(MessageAnswer::Yes);
        ASSERT_TRUE(second.window->close());
    }
    {
        Program third(settings);
        const QRect place = third.window->geometry();
        EXPECT_EQ(place.size(), QSize(890, 590));
        EXPECT_TRUE(area.contains(place.topLeft())) << place.x() << "," << place.y();
        EXPECT_EQ(place.bottom(), area.bottom()) << "pulled up from below the screen";
        third.window->showMaximized();
        third.dialogs.SetNextAnswer(MessageAnswer::Yes);
        ASSERT_TRUE(third.window->close());
    }
    Program fourth(settings);
    EXPECT_TRUE(fourth.window->isMaximized());
    fourth.window->showNormal();
    EXPECT_EQ(fourth.window->size(), QSize(890, 590)) << "the size it had before it was maximised";
}

struct PlaceCase {
    const char* name;
    QRect remembered;
    QRect restored;

    friend void PrintTo(const PlaceCase& row, std::ostream* out) { *out << row.name; }
};

class KeptOnScreenTest : public ::testing::TestWithParam<PlaceCase> {};

// Two screens side by side, the right one smaller and lower, each with its
// taskbar taken off.
TEST_P(KeptOnScreenTest, PlaceComesBackOntoAScreen) {
    const QList<QRect> areas = {QRect(0, 0, 1920, 1040), QRect(1920, 200, 1280, 984)};
    EXPECT_EQ(KeptOnScreen(GetParam().remembered, areas, QSize(874, 548)), GetParam().restored);
}

INSTANTIATE_TEST_SUITE_P(
    Places, KeptOnScreenTest,
    ::testing::Values(
        PlaceCase{"WholeOnTheFirst", {100, 50, 900, 600}, {100, 50, 900, 600}},
        PlaceCase{"WholeOnTheSecond", {2000, 300, 900, 600}, {2000, 300, 900, 600}},
        PlaceCase{"OverBothGoesToTheOneItCoversMost", {1500, 100, 900, 600}, {1020, 100, 900, 600}},
        PlaceCase{"RightOfEverythingToTheNearest", {5000, 300, 900, 600}, {2300, 300, 900, 600}},
        PlaceCase{"LeftOfEverythingToTheNearest", {-5000, 900, 900, 600}, {0, 440, 900, 600}},
        PlaceCase{"AboveAndLeftOfEverything", {-3000, -2000, 900, 600}, {0, 0, 900, 600}},
        PlaceCase{"BelowTheLowerScreen", {2100, 1500, 900, 600}, {2100, 584, 900, 600}},
        PlaceCase{"LargerThanItsScreenShrinks", {1900, 150, 1400, 1100}, {1920, 200, 1280, 984}},
        PlaceCase{"NeverBelowTheLeastSize", {-10, 10, 300, 200}, {0, 10, 874, 548}}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
