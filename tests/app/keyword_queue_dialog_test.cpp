// "批量关键词": the queue shown a line each, Enter a new line, Ctrl+Enter or
// OK accepting what was typed, and the lists' menu opening it.

#include "app/keyword_queue_dialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "app/main_window.h"
#include "app/qt_text.h"
#include "app/status_bar.h"
#include "tests/support/event_loop.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_controls.h"

namespace lodexa {
namespace {

TEST(KeywordQueueDialogTest, CtrlEnterOrOkAcceptsTheLinesTyped) {
    for (const bool byKeys : {true, false}) {
        KeywordQueueDialog dialog({u"液压机", u"医用口罩"});
        EXPECT_EQ(dialog.windowTitle(), Q(u"批量关键词"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto* lines = dialog.findChild<QPlainTextEdit*>();
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->toPlainText(), Q(u"液压机\n医用口罩"));
        lines->setFocus();
        QTest::keyClick(lines, Qt::Key_Return);
        lines->insertPlainText(Q(u"注塑机"));
        EXPECT_TRUE(dialog.isVisible()) << "Enter starts a new line";
        if (byKeys) {
            QTest::keyClick(lines, Qt::Key_Return, Qt::ControlModifier);
        } else {
            dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        }
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.Lines(), (KeywordLines{u"液压机", u"医用口罩", u"注塑机"}));
    }
}

// The menu's last item opens the dialog with the keyword; the queue it gives
// shows in the keyword box and the status bar.
TEST(KeywordQueueDialogTest, MenuItemSetsTheQueueTheWindowShows) {
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    SessionSetup setup;
    setup.fetchPage = [](const Text&) { return PageDownload(); };
    HarvestSession session(clock, dialogs, setup);
    StartupEnvironment environment;
    environment.applySkin = [] { return true; };
    environment.showBanner = [](WorkLane&, QLabel*) {};
    MainWindow window(session, dialogs, environment);

    dialogs.SetNextKeywords(KeywordLines{u"液压机", u"医用口罩"});
    testing::Choose(window, u"批量关键词…");
    ASSERT_EQ(dialogs.keywordPrefills, (std::vector<KeywordLines>{{u"医疗器械"}}));
    EXPECT_EQ(window.findChild<QLineEdit*>(Q(u"编辑框1"))->text(), Q(u"液压机"));
    auto* bar = window.findChild<StatusBar*>(Q(u"状态条1"));
    EXPECT_TRUE(testing::RunUntil(
        [&] { return bar->PartText(StatusPart::Progress) == Q(u"关键词 1/2"); }, 5000))
        << bar->PartText(StatusPart::Progress).toStdString();
}

}  // namespace
}  // namespace lodexa
