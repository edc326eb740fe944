#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <memory>

#include "app/qt_text.h"
#include "app/status_bar.h"
#include "platform/gbk.h"
#include "tests/support/free_port.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/window_controls.h"

namespace lodexa {
namespace {

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() : window(dialogs, Environment()) {}

    StartupEnvironment Environment() {
        StartupEnvironment environment;
        environment.guardPort = testing::FreePort();
        environment.applySkin = [this] {
            ++skinsApplied;
            return true;
        };
        environment.showBanner = [this](QLabel* picture) { bannerBox = picture; };
        environment.fetchPage = [](const Text&) { return PageDownload(); };
        return environment;
    }

    template <typename T>
    T* Control(const char16_t* name) {
        return window.findChild<T*>(Q(name));
    }
    QTimer* SearchTimer() { return Control<QTimer>(u"时钟2"); }
    QTimer* DetailTimer() { return Control<QTimer>(u"时钟1"); }
    void Fill(ReportList& list, const Text& label) { list.SetCellText(list.AppendRow(), 0, label); }
    // Appended rows reach the views a moment later.
    void ShowAppendedRows() {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    testing::ScriptedDialogs dialogs;
    int skinsApplied = 0;
    QLabel* bannerBox = nullptr;
    MainWindow window;
};

TEST_F(MainWindowTest, ControlsStartAsTheWindowDataGivesThem) {
    window.OnCreated();
    struct Expected {
        const char16_t* name;
        const char* kind;
        QRect geometry;
        bool visible;
    };
    const Expected controls[] = {
        {u"编辑框1", "QLineEdit", {88, 16, 232, 24}, true},
        {u"状态条1", "lodexa::StatusBar", {0, window.height() - 20, window.width(), 20}, true},
        {u"透明标签2", "lodexa::PressLabel", {741, 525, 136, 16}, true},
        {u"按钮2", "QPushButton", {328, 12, 80, 32}, true},
        {u"按钮6", "QPushButton", {328, 12, 80, 32}, true},
        {u"超级列表框2", "lodexa::ReportListView", {6, 56, 871, 464}, true},
        {u"透明标签1", "QLabel", {24, 21, 104, 16}, true},
        {u"超级列表框1", "lodexa::ReportListView", {8, 56, 220, 464}, false},
        {u"图片框1", "lodexa::PressLabel", {432, 8, 435, 40}, true},
    };
    QList<QWidget*> stacking;
    for (const auto& c : controls) {
        QWidget* control = Control<QWidget>(c.name);
        ASSERT_NE(control, nullptr) << QString::fromUtf16(c.name).toStdString();
        EXPECT_STREQ(control->metaObject()->className(), c.kind);
        EXPECT_EQ(control->geometry(), c.geometry) << c.kind;
        EXPECT_EQ(control->isVisibleTo(&window), c.visible) << c.kind;
        stacking.push_back(control);
    }
    // The first control of the window data lies on top.
    const QObjectList children = window.children();
    for (int i = 1; i < stacking.size(); ++i) {
        EXPECT_GT(children.indexOf(stacking[i - 1]), children.indexOf(stacking[i]));
    }
    EXPECT_EQ(Control<QLineEdit>(u"编辑框1")->text(), Q(u"医疗器械"));
    EXPECT_EQ(window.Keyword(), Gbk(u"医疗器械"));
    EXPECT_EQ(Control<QPushButton>(u"按钮2")->text(), Q(u"搜  索"));
    EXPECT_EQ(Control<QPushButton>(u"按钮6")->text(), Q(u"停止搜索"));
    EXPECT_EQ(Control<QLabel>(u"透明标签1")->text(), Q(u"关键词："));
    EXPECT_TRUE(Control<QLabel>(u"透明标签2")->text().startsWith(Q(u"作者博客：http://")));
    EXPECT_TRUE(Control<QLabel>(u"图片框1")->pixmap().isNull());
    EXPECT_EQ(bannerBox, Control<QLabel>(u"图片框1"));
    EXPECT_FALSE(SearchTimer()->isActive());
    EXPECT_FALSE(DetailTimer()->isActive());
    EXPECT_NE(window.findChild<QObject*>(Q(u"服务器1")), nullptr);
    EXPECT_EQ(window.findChild<QObject*>(Q(u"客户1")), nullptr) << "destroyed after the guard";

    // Tab order: edit box, search button, stop button, company list.
    QWidget* next = Control<QWidget>(u"编辑框1");
    for (const char16_t* name : {u"按钮2", u"按钮6", u"超级列表框2", u"编辑框1"}) {
        next = next->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus || !next->isVisibleTo(&window)) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, Control<QWidget>(name));
    }
}

TEST_F(MainWindowTest, WindowIsFixedWithoutMaximiseAndCaptioned) {
    window.OnCreated();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.frameGeometry().size(), QSize(890, 587));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Lodexav2.0 - http://")));
    EXPECT_EQ(skinsApplied, 1);
}

TEST_F(MainWindowTest, ListsHaveTheirColumns) {
    struct Column {
        const char16_t* list;
        int column;
        const char16_t* title;
        int width;
    };
    const Column columns[] = {
        {u"超级列表框1", 0, u"搜索结果", 200}, {u"超级列表框1", 1, u"地址", 0},
        {u"超级列表框2", 0, u"公司名称", 200}, {u"超级列表框2", 1, u"联系人", 50},
        {u"超级列表框2", 2, u"电话", 100},     {u"超级列表框2", 3, u"手机", 100},
        {u"超级列表框2", 4, u"传真机", 100},   {u"超级列表框2", 5, u"QQ邮箱", 100},
        {u"超级列表框2", 6, u"地址", 200},
    };
    for (const auto& c : columns) {
        auto* view = Control<QTableView>(c.list);
        EXPECT_EQ(view->model()->headerData(c.column, Qt::Horizontal).toString(), Q(c.title));
        EXPECT_EQ(view->columnWidth(c.column), c.width)
            << QString::fromUtf16(c.title).toStdString();
    }
    EXPECT_EQ(window.WorkList().ColumnCount(), 2);
    EXPECT_EQ(window.CompanyList().ColumnCount(), 7);
    auto* view = Control<QTableView>(u"超级列表框2");
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(view->showGrid());
    EXPECT_TRUE(view->horizontalHeader()->sectionsClickable());
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// Rows appended in a burst reach the view together, with the selection that
// falls among them.
TEST_F(MainWindowTest, ListViewShowsTheRowsAndSelectionOfItsList) {
    auto* view = Control<QTableView>(u"超级列表框2");
    int insertions = 0;
    QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, view, [&] { ++insertions; });
    Fill(window.CompanyList(), Gbk(u"甲公司"));
    Fill(window.CompanyList(), Gbk(u"乙公司"));
    window.CompanyList().SelectRow(1);
    EXPECT_EQ(view->model()->rowCount(), 0) << "not yet";
    QElapsedTimer clock;
    clock.start();
    while (view->model()->rowCount() < 2 && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), Q(u"乙公司"));
    EXPECT_EQ(view->selectionModel()->selectedRows().value(0).row(), 1);
    view->selectRow(0);
    EXPECT_EQ(window.CompanyList().SelectedRow(), 0) << "the user's selection reaches the list";
    window.CompanyList().DeleteAllRows();
    EXPECT_EQ(view->model()->rowCount(), 0);
}

// Without its skin engine the program cannot go on: the window closes before it
// is shown, takes no port and fetches no banner.
TEST(MainWindowLifetimeTest, WindowClosesUnshownWhenTheSkinCannotBeApplied) {
    testing::ScriptedDialogs dialogs;
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    environment.applySkin = [] { return false; };
    bool bannerShown = false;
    environment.showBanner = [&](QLabel*) { bannerShown = true; };
    MainWindow window(dialogs, environment);
    window.OnCreated();
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(bannerShown);
    EXPECT_TRUE(dialogs.messages.empty()) << "no close question";
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), environment.guardPort);
    EXPECT_FALSE(probe.waitForConnected(1000)) << "no guard listens";
}

TEST(MainWindowLifetimeTest, VisibleWindowWithClearedListsIsDestroyedCleanly) {
    testing::ScriptedDialogs dialogs;
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    auto window = std::make_unique<MainWindow>(dialogs, environment);
    window->OnCreated();
    window->CompanyList().SetCellText(window->CompanyList().AppendRow(), 0, "a");
    QApplication::processEvents();
    window->CompanyList().DeleteAllRows();
    window->WorkList().DeleteAllRows();
    window.reset();
    SUCCEED() << "the views went before the lists they show";
}

// A right click opens the lists' menu where the mouse is; the menu key and
// Shift+F10 open it under the selected row.
TEST_F(MainWindowTest, MouseAndKeyboardOpenTheListsMenu) {
    window.OnCreated();
    auto* view = Control<QTableView>(u"超级列表框2");
    auto* menu = Control<QMenu>(u"菜单");
    Fill(window.CompanyList(), "a");
    Fill(window.CompanyList(), "b");
    window.CompanyList().SelectRow(1);
    ShowAppendedRows();

    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(40, 50));
    QApplication::sendEvent(view->viewport(), &click);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(window.MenuSource(), 2);
    EXPECT_EQ(menu->pos(), QPoint(43, 53));
    menu->hide();

    const QPoint underRow =
        view->viewport()->mapToGlobal(view->visualRect(view->model()->index(1, 0)).bottomLeft()) +
        QPoint(3, 3);
    // The menu key reaches the list as a context-menu event of the keyboard.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), view->mapToGlobal(QPoint()));
    for (bool shiftF10 : {false, true}) {
        if (shiftF10) {
            QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        } else {
            QApplication::sendEvent(view, &menuKey);
        }
        EXPECT_TRUE(menu->isVisible());
        EXPECT_EQ(menu->pos().y(), underRow.y());
        menu->hide();
    }
}

TEST_F(MainWindowTest, EnterInTheKeywordBoxPressesTheButtonShown) {
    window.OnCreated();
    auto* box = Control<QLineEdit>(u"编辑框1");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(SearchTimer()->isActive());
    EXPECT_TRUE(Control<QPushButton>(u"按钮2")->isHidden());
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_FALSE(SearchTimer()->isActive());
    EXPECT_FALSE(Control<QPushButton>(u"按钮2")->isHidden());
}

// Only a cell too narrow for its text shows the whole text as a tooltip.
TEST_F(MainWindowTest, CutOffCellsShowTheirWholeTextAsATooltip) {
    window.OnCreated();
    auto* view = Control<QTableView>(u"超级列表框2");
    const QString whole = Q(u"浙江省杭州市余杭区文一西路九百六十九号阿里巴巴西溪园区");
    window.CompanyList().SetCellText(window.CompanyList().AppendRow(), 0, FromQString(whole));
    window.CompanyList().SetCellText(0, 1, Gbk(u"王"));
    ShowAppendedRows();
    // The short cell first: a tooltip once shown lingers a moment after it hides.
    for (auto [column, tooltip] : {std::pair{1, QString()}, std::pair{0, whole}}) {
        const QRect cell = view->visualRect(view->model()->index(0, column));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        view->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(view->viewport(), &help);
        EXPECT_EQ(QToolTip::text(), tooltip) << column;
    }
    QToolTip::hideText();
}

TEST_F(MainWindowTest, StatusBarShowsItsTwoTexts) {
    window.Status().SetStatusText(0, Gbk(u"搜索结果：20条"));
    window.Status().SetStatusText(1, Gbk(u"名录搜索结果：3条"));
    auto* bar = Control<StatusBar>(u"状态条1");
    QElapsedTimer clock;
    clock.start();
    while (bar->PartText(1).isEmpty() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(bar->PartText(0), Q(u"搜索结果：20条"));
    EXPECT_EQ(bar->PartText(1), Q(u"名录搜索结果：3条"));
}

TEST_F(MainWindowTest, SearchAndStopSwapButtonsAndSetTimerPeriods) {
    window.OnCreated();
    Fill(window.WorkList(), "a");
    window.Status().SetStatusText(0, "x");
    auto* search = Control<QPushButton>(u"按钮2");

    search->click();
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(Control<QPushButton>(u"按钮6")->isVisible());
    EXPECT_TRUE(SearchTimer()->isActive());
    EXPECT_EQ(SearchTimer()->interval(), 1);
    EXPECT_EQ(DetailTimer()->interval(), 5);

    Control<QPushButton>(u"按钮6")->click();
    EXPECT_TRUE(search->isVisible());
    EXPECT_FALSE(SearchTimer()->isActive());
    EXPECT_FALSE(DetailTimer()->isActive());
    EXPECT_EQ(window.WorkList().RowCount(), 1);
    EXPECT_EQ(window.Status().StatusText(0), "x");
}

TEST_F(MainWindowTest, ClearEmptiesBothListsOnlyFromTheCompanyListMenu) {
    Fill(window.WorkList(), "a");
    Fill(window.CompanyList(), "b");
    window.Status().SetStatusText(1, "n");

    testing::RightClick(window, u"超级列表框1");
    testing::Choose(window, u"清空");
    EXPECT_EQ(window.WorkList().RowCount(), 1);

    testing::RightClick(window, u"超级列表框2");
    testing::Choose(window, u"清空");
    EXPECT_EQ(window.WorkList().RowCount(), 0);
    EXPECT_EQ(window.CompanyList().RowCount(), 0);
    EXPECT_EQ(window.Status().StatusText(1), "n");
}

TEST_F(MainWindowTest, MenuHasFiveItemsAndExportsSetTheSource) {
    QStringList texts;
    for (QAction* action : Control<QMenu>(u"菜单")->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{Q(u"清空"), Q(u"导出名录到TXT文档"), Q(u"导出名录到Excel表"),
                                  Q(u"导出名录到Excel表(xlsx)"), Q(u"关于作者")}));
    testing::RightClick(window, u"超级列表框1");
    testing::Choose(window, u"关于作者");
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].title, Gbk(u"关于作者"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(window.MenuSource(), 1);
}

TEST_F(MainWindowTest, AnsweringNoKeepsTheWindowAndItsHarvest) {
    window.OnCreated();
    Control<QPushButton>(u"按钮2")->click();
    dialogs.SetNextAnswer(MessageAnswer::No);
    EXPECT_FALSE(window.close());
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"是否关闭窗口？"));
    EXPECT_EQ(dialogs.messages[0].title, Gbk(u"询问"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Question);
    EXPECT_EQ(dialogs.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(SearchTimer()->isActive());

    dialogs.SetNextAnswer(MessageAnswer::Yes);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(SearchTimer()->isActive());
}

TEST(SingleInstanceGuardTest, SecondCopyWarnsAndEndsWithoutShowingItsWindow) {
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    int banners = 0;
    environment.showBanner = [&](QLabel*) { ++banners; };
    testing::ScriptedDialogs firstDialogs;
    MainWindow first(firstDialogs, environment);
    first.OnCreated();
    ASSERT_TRUE(first.isVisible());
    EXPECT_FALSE(first.LocalAddresses().size() > 10);

    testing::ScriptedDialogs secondDialogs;
    MainWindow second(secondDialogs, environment);
    bool everShown = false;
    QObject::connect(&second, &QWidget::windowTitleChanged, &second,
                     [&] { everShown = everShown || second.isVisible(); });
    second.OnCreated();
    ASSERT_EQ(secondDialogs.messages.size(), 1U);
    EXPECT_EQ(secondDialogs.messages[0].text, Gbk(u"本程序已运行,请勿重复运行!"));
    EXPECT_EQ(secondDialogs.messages[0].title, Gbk(u"系统警告!"));
    EXPECT_EQ(secondDialogs.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(second.IsClosed());
    EXPECT_FALSE(second.isVisible());
    EXPECT_FALSE(everShown);
    EXPECT_EQ(banners, 2) << "the banner step runs after either outcome";

    EXPECT_TRUE(first.isVisible());
    EXPECT_TRUE(firstDialogs.messages.empty());
    QApplication::processEvents();
    EXPECT_FALSE(first.IsClosed());
}

// The listener only needs to accept: it closes every connection at once, so
// nobody can make the program hold sockets.
TEST(SingleInstanceGuardTest, ListenerClosesWhatItAccepts) {
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    testing::ScriptedDialogs dialogs;
    MainWindow window(dialogs, environment);
    window.OnCreated();
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, environment.guardPort);
    ASSERT_TRUE(peer.waitForConnected(3000));
    // The listener runs on this thread: let it accept between the waits.
    for (int i = 0; i < 300 && peer.state() != QAbstractSocket::UnconnectedState; ++i) {
        QApplication::processEvents();
        peer.waitForDisconnected(10);
    }
    EXPECT_EQ(peer.state(), QAbstractSocket::UnconnectedState);
}

// The listener answers on 127.0.0.1 alone: the probe asks there whatever the
// machine's name resolves to, nothing at all included.
TEST(SingleInstanceGuardTest, ProbeAsksTheLoopbackAddressWhateverTheNameResolvesTo) {
    for (const std::vector<std::string>& resolved :
         {std::vector<std::string>(), std::vector<std::string>{"127.0.0.2"}}) {
        StartupEnvironment environment;
        environment.guardPort = testing::FreePort();
        testing::ScriptedDialogs firstDialogs;
        MainWindow first(firstDialogs, environment);
        first.OnCreated();

        environment.localAddresses = [resolved] { return resolved; };
        testing::ScriptedDialogs secondDialogs;
        MainWindow second(secondDialogs, environment);
        second.OnCreated();
        EXPECT_TRUE(second.IsClosed()) << resolved.size();
        EXPECT_EQ(secondDialogs.messages.size(), 1U);
    }
}

TEST(SingleInstanceGuardTest, NextCopyStartsOnceTheFirstHasEnded) {
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    testing::ScriptedDialogs dialogs;
    {
        MainWindow first(dialogs, environment);
        first.OnCreated();
    }
    MainWindow next(dialogs, environment);
    next.OnCreated();
    EXPECT_TRUE(next.isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
}

}  // namespace
}  // namespace lodexa
