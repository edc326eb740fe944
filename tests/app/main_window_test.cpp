#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QCollator>
#include <QContextMenuEvent>
#include <QDialog>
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
#include <filesystem>
#include <memory>

#include <QAbstractItemModelTester>

#include "app/qt_text.h"
#include "app/report_list_view.h"
#include "app/status_bar.h"
#include "platform/gbk.h"
#include "tests/support/event_loop.h"
#include "tests/support/free_port.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_folder.h"
#include "tests/support/window_controls.h"

namespace lodexa {
namespace {

using namespace Qt::StringLiterals;

// A click on the title of `view`'s `column`.
void ClickTitle(QTableView* view, int column) {
    QHeaderView* header = view->horizontalHeader();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
               header->height() / 2));
}

// A click on `row` of `view`, with `modifiers`.
void ClickRow(QTableView* view, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                      view->visualRect(view->model()->index(row, 0)).center());
}

// The first column's texts as `view` shows them.
QStringList Labels(const QTableView* view, int column = 0) {
    QStringList labels;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        labels << view->model()->index(row, column).data().toString();
    return labels;
}

// The session's downloads find nothing: the window's own behaviour is tested here.
SessionSetup Offline() {
    SessionSetup setup;
    setup.fetchPage = [](const Text&) { return PageDownload(); };
    return setup;
}

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
        : session(clock, dialogs, Offline()), window(session, dialogs, Environment()) {}

    StartupEnvironment Environment() {
        StartupEnvironment environment;
        environment.guardPort = guardPort;
        environment.applySkin = [this] {
            ++skinsApplied;
            widgetsAtSkin = QApplication::allWidgets().size();
            return true;
        };
        environment.showBanner = [this](WorkLane&, QLabel* picture) { bannerBox = picture; };
        return environment;
    }

    template <typename T>
    T* Control(const char16_t* name) {
        return window.findChild<T*>(Q(name));
    }
    ReportList& Work() { return session.List(ListId::WorkList); }
    ReportList& Companies() { return session.List(ListId::CompanyList); }
    void Fill(ReportList& list, const Text& label) { list.SetCellText(list.AppendRow(), 0, label); }
    // Appended rows reach the views a moment later.
    void ShowAppendedRows() {
        QElapsedTimer wall;
        wall.start();
        while (wall.elapsed() < 500)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    std::uint16_t guardPort = testing::FreePort();
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    int skinsApplied = 0;
    qsizetype widgetsAtSkin = 0;
    QLabel* bannerBox = nullptr;
    const qsizetype widgetsBeforeWindow = QApplication::allWidgets().size();
    HarvestSession session;
    MainWindow window;
};

// A session and the window over it, as start-up makes them, for the tests
// that start the program more than once.
struct Program {
    Program(testing::ScriptedDialogs& dialogs, StartupEnvironment environment,
            SessionSetup setup = Offline())
        : session(clock, dialogs, std::move(setup)), window(session, dialogs, environment) {}

    testing::ManualClock clock;
    HarvestSession session;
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
    EXPECT_EQ(Control<QPushButton>(u"按钮2")->text(), Q(u"搜  索"));
    EXPECT_EQ(Control<QPushButton>(u"按钮6")->text(), Q(u"停止搜索"));
    EXPECT_EQ(Control<QLabel>(u"透明标签1")->text(), Q(u"关键词："));
    EXPECT_TRUE(Control<QLabel>(u"透明标签2")->text().startsWith(Q(u"作者博客：http://")));
    EXPECT_TRUE(Control<QLabel>(u"图片框1")->pixmap().isNull());
    EXPECT_EQ(bannerBox, Control<QLabel>(u"图片框1"));
    EXPECT_FALSE(session.Running());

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

TEST_F(MainWindowTest, WindowStartsAtItsFirstSizeCaptioned) {
    window.OnCreated();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.frameGeometry().size(), QSize(890, 587));
    EXPECT_EQ(window.minimumSize(), window.size());
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Lodexav2.0 - http://")));
    EXPECT_EQ(skinsApplied, 1);
    // The skin went on with the window made and none of its controls: each
    // control is laid out once, in the skin's font.
    EXPECT_EQ(widgetsAtSkin, widgetsBeforeWindow + 1);
}

TEST_F(MainWindowTest, ListsHaveTheirColumns) {
    window.OnCreated();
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
    EXPECT_EQ(Work().ColumnCount(), 3) << "title, address and keyword";
    EXPECT_EQ(Companies().ColumnCount(), 7);
    auto* view = Control<QTableView>(u"超级列表框2");
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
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
    Fill(Companies(), Gbk(u"甲公司"));
    Fill(Companies(), Gbk(u"乙公司"));
    Companies().SelectRow(1);
    EXPECT_EQ(view->model()->rowCount(), 0) << "not yet";
    QElapsedTimer wall;
    wall.start();
    while (view->model()->rowCount() < 2 && wall.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(view->model()->rowCount(), 2);
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), Q(u"乙公司"));
    EXPECT_EQ(view->selectionModel()->selectedRows().value(0).row(), 1);
    view->selectRow(0);
    EXPECT_EQ(Companies().SelectedRow(), 1) << "the user's selection is the view's";
    Companies().DeleteAllRows();
    EXPECT_EQ(view->model()->rowCount(), 0);
}

// The look a skin gives the application, taken back when the test ends.
class SkinnedApplication {
public:
    SkinnedApplication()
        : font_(QApplication::font()),
          palette_(QApplication::palette()),
          styleSheet_(qApp->styleSheet()) {}
    ~SkinnedApplication() {
        qApp->setStyleSheet(styleSheet_);
        QApplication::setPalette(palette_);
        QApplication::setFont(font_);
    }
    SkinnedApplication(const SkinnedApplication&) = delete;
    SkinnedApplication& operator=(const SkinnedApplication&) = delete;

    // What the skin engine does: palette, font, then a style sheet.
    void Apply(const QFont& font, const QColor& button) const {
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Button, button);
        QApplication::setPalette(palette);
        QApplication::setFont(font);
        qApp->setStyleSheet(u"QLineEdit { border: 1px solid #8099b2; }"_s);
    }

private:
    QFont font_;
    QPalette palette_;
    QString styleSheet_;
};

// The skin goes on inside the window's making: every control of the window
// data made with the window (all but the work list, made once it shows) is
// made in its font and colours, which the style sheet then holds. (Shown on
// Windows, the lists take the font the system's theme gives lists.)
TEST(MainWindowLifetimeTest, EveryControlIsMadeInTheSkinsFontAndColours) {
    const SkinnedApplication application;
    const QFont skinFont(u"Lodexa Skin Sans"_s, 13);
    const QColor skinButton(0x12, 0x34, 0x56);
    testing::ScriptedDialogs dialogs;
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    environment.applySkin = [&] {
        application.Apply(skinFont, skinButton);
        return true;
    };
    Program program(dialogs, environment);
    QList<const QWidget*> controls;
    for (const QWidget* child : program.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow()) controls.push_back(child);  // not the menu
    }
    ASSERT_EQ(controls.size(), 8);
    for (const QWidget* control : controls) {
        const std::string name = control->objectName().toStdString();
        EXPECT_EQ(control->font().family().toStdString(), skinFont.family().toStdString()) << name;
        EXPECT_EQ(control->font().pointSize(), 13) << name;
        // Two labels colour themselves with style sheets of their own.
        if (!control->styleSheet().isEmpty()) continue;
        EXPECT_EQ(control->palette().color(QPalette::Active, QPalette::Button), skinButton) << name;
    }
}

// Without its skin engine the program cannot go on: the window closes before it
// is shown, takes no port and fetches no banner.
TEST(MainWindowLifetimeTest, WindowClosesUnshownWhenTheSkinCannotBeApplied) {
    testing::ScriptedDialogs dialogs;
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    environment.applySkin = [] { return false; };
    bool bannerShown = false;
    environment.showBanner = [&](WorkLane&, QLabel*) { bannerShown = true; };
    Program program(dialogs, environment);
    MainWindow& window = program.window;
    window.OnCreated();
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(bannerShown);
    EXPECT_TRUE(dialogs.messages.empty()) << "no close question";
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), environment.guardPort);
    EXPECT_FALSE(probe.waitForConnected(1000)) << "no guard listens";
}

// The window goes before the session whose lists its views show, and may go
// while the session's lists change.
TEST(MainWindowLifetimeTest, WindowGoesBeforeItsSessionWithTheListsChanging) {
    testing::ScriptedDialogs dialogs;
    testing::ManualClock clock;
    HarvestSession session(clock, dialogs, Offline());
    ReportList& companies = session.List(ListId::CompanyList);
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    auto window = std::make_unique<MainWindow>(session, dialogs, environment);
    window->OnCreated();
    companies.SetCellText(companies.AppendRow(), 0, "a");
    QApplication::processEvents();
    companies.DeleteAllRows();
    companies.SetCellText(companies.AppendRow(), 0, "b");
    window.reset();
    companies.SetCellText(companies.AppendRow(), 0, "c");
    session.Status().SetStatusText(StatusPart::CompanyCount, "2");
    EXPECT_EQ(companies.RowCount(), 2) << "the lists no longer tell the views that went";
}

// A right click opens the lists' menu where the mouse is; the menu key and
// Shift+F10 open it under the selected row.
TEST_F(MainWindowTest, MouseAndKeyboardOpenTheListsMenu) {
    window.OnCreated();
    auto* view = Control<QTableView>(u"超级列表框2");
    auto* menu = Control<QMenu>(u"菜单");
    Fill(Companies(), "a");
    Fill(Companies(), "b");
    Companies().SelectRow(1);
    ShowAppendedRows();

    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(40, 50));
    QApplication::sendEvent(view->viewport(), &click);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(window.MenuSource(), ListId::CompanyList);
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
    EXPECT_TRUE(session.Running());
    EXPECT_TRUE(Control<QPushButton>(u"按钮2")->isHidden());
    QTest::keyClick(box, Qt::Key_Enter);
    EXPECT_FALSE(session.Running());
    EXPECT_FALSE(Control<QPushButton>(u"按钮2")->isHidden());
}

// Only a cell too narrow for its text shows the whole text as a tooltip.
TEST_F(MainWindowTest, CutOffCellsShowTheirWholeTextAsATooltip) {
    window.OnCreated();
    auto* view = Control<QTableView>(u"超级列表框2");
    const QString whole = Q(u"浙江省杭州市余杭区文一西路九百六十九号阿里巴巴西溪园区");
    Companies().SetCellText(Companies().AppendRow(), 0, FromQString(whole));
    Companies().SetCellText(0, 1, Gbk(u"王"));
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

TEST_F(MainWindowTest, StatusBarShowsTheSessionsTexts) {
    session.Status().SetStatusText(StatusPart::WorkCount, Gbk(u"搜索结果：20条"));
    session.Status().SetStatusText(StatusPart::CompanyCount, Gbk(u"名录搜索结果：3条"));
    session.Status().SetStatusText(StatusPart::Progress, Gbk(u"进度：1/20"));
    auto* bar = Control<StatusBar>(u"状态条1");
    QElapsedTimer wall;
    wall.start();
    while (bar->PartText(StatusPart::Progress).isEmpty() && wall.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(bar->PartText(StatusPart::WorkCount), Q(u"搜索结果：20条"));
    EXPECT_EQ(bar->PartText(StatusPart::CompanyCount), Q(u"名录搜索结果：3条"));
    EXPECT_EQ(bar->PartText(StatusPart::Progress), Q(u"进度：1/20"));
}

TEST_F(MainWindowTest, SearchAndStopSwapButtonsAndStartAndStopTheHarvest) {
    window.OnCreated();
    Fill(Work(), "a");
    session.Status().SetStatusText(StatusPart::WorkCount, "x");
    auto* search = Control<QPushButton>(u"按钮2");

    search->click();
    EXPECT_FALSE(search->isVisible());
    EXPECT_TRUE(Control<QPushButton>(u"按钮6")->isVisible());
    EXPECT_TRUE(session.Running());

    Control<QPushButton>(u"按钮6")->click();
    EXPECT_TRUE(search->isVisible());
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(Work().RowCount(), 1);
    EXPECT_EQ(session.Status().StatusText(StatusPart::WorkCount), "x");

    Control<QLineEdit>(u"编辑框1")->setText(Q(u"机械"));
    EXPECT_EQ(session.Keyword(), Gbk(u"机械")) << "the box's text is the session's keyword";
}

TEST_F(MainWindowTest, ClearEmptiesBothListsOnlyFromTheCompanyListMenu) {
    window.OnCreated();
    Fill(Work(), "a");
    Fill(Companies(), "b");
    session.Status().SetStatusText(StatusPart::CompanyCount, "n");

    testing::RightClick(window, u"超级列表框1");
    testing::Choose(window, u"清空");
    EXPECT_EQ(Work().RowCount(), 1);
    EXPECT_TRUE(dialogs.messages.empty());

    testing::RightClick(window, u"超级列表框2");
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    testing::Choose(window, u"清空");
    ASSERT_EQ(dialogs.messages.size(), 1U) << "the company was never exported";
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"名录中还有 1 家公司尚未导出，确定清空吗？"));
    EXPECT_EQ(Work().RowCount(), 0);
    EXPECT_EQ(Companies().RowCount(), 0);
    EXPECT_EQ(session.Status().StatusText(StatusPart::CompanyCount), "");
}

// The original menu's items keep their places; the new ones follow them,
// behind a separator.
TEST_F(MainWindowTest, MenuKeepsItsItemsAndExportsSetTheSource) {
    window.OnCreated();
    QStringList texts;
    for (QAction* action : Control<QMenu>(u"菜单")->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(texts,
              (QStringList{Q(u"清空"), Q(u"导出名录到TXT文档"), Q(u"导出名录到Excel表"),
                           Q(u"导出名录到Excel表(xlsx)"), Q(u"关于作者"), QStringLiteral("-"),
                           Q(u"重新下载失败项"), Q(u"复制所选行"), Q(u"复制单元格"),
                           Q(u"删除所选行"), Q(u"批量关键词…"), Q(u"查看未能采集的公司…")}));
    testing::RightClick(window, u"超级列表框1");
    testing::Choose(window, u"关于作者");
    ASSERT_EQ(dialogs.messages.size(), 1U);
    EXPECT_EQ(dialogs.messages[0].title, Gbk(u"关于作者"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::None);
    EXPECT_EQ(window.MenuSource(), ListId::WorkList);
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
    EXPECT_TRUE(session.Running());

    dialogs.SetNextAnswer(MessageAnswer::Yes);
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(window.IsClosed());
    EXPECT_FALSE(session.Running());
}

TEST(SingleInstanceGuardTest, SecondCopyWarnsAndEndsWithoutShowingItsWindow) {
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    int banners = 0;
    environment.showBanner = [&](WorkLane&, QLabel*) { ++banners; };
    testing::ScriptedDialogs firstDialogs;
    Program first(firstDialogs, environment);
    first.window.OnCreated();
    ASSERT_TRUE(first.window.isVisible());
    EXPECT_FALSE(first.window.LocalAddresses().size() > 10);

    testing::ScriptedDialogs secondDialogs;
    Program second(secondDialogs, environment);
    bool everShown = false;
    QObject::connect(&second.window, &QWidget::windowTitleChanged, &second.window,
                     [&] { everShown = everShown || second.window.isVisible(); });
    second.window.OnCreated();
    ASSERT_EQ(secondDialogs.messages.size(), 1U);
    EXPECT_EQ(secondDialogs.messages[0].text, Gbk(u"本程序已运行,请勿重复运行!"));
    EXPECT_EQ(secondDialogs.messages[0].title, Gbk(u"系统警告!"));
    EXPECT_EQ(secondDialogs.messages[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(second.window.IsClosed());
    EXPECT_FALSE(second.window.isVisible());
    EXPECT_FALSE(everShown);
    EXPECT_EQ(banners, 2) << "the banner step runs after either outcome";

    EXPECT_TRUE(first.window.isVisible());
    EXPECT_TRUE(firstDialogs.messages.empty());
    QApplication::processEvents();
    EXPECT_FALSE(first.window.IsClosed());
}

// The listener only needs to accept: it closes every connection at once, so
// nobody can make the program hold sockets.
TEST(SingleInstanceGuardTest, ListenerClosesWhatItAccepts) {
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    testing::ScriptedDialogs dialogs;
    Program program(dialogs, environment);
    program.window.OnCreated();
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
        Program first(firstDialogs, environment);
        first.window.OnCreated();

        environment.localAddresses = [resolved] { return resolved; };
        testing::ScriptedDialogs secondDialogs;
        Program second(secondDialogs, environment);
        second.window.OnCreated();
        EXPECT_TRUE(second.window.IsClosed()) << resolved.size();
        EXPECT_EQ(secondDialogs.messages.size(), 1U);
    }
}

TEST(SingleInstanceGuardTest, NextCopyStartsOnceTheFirstHasEnded) {
    StartupEnvironment environment;
    environment.guardPort = testing::FreePort();
    testing::ScriptedDialogs dialogs;
    {
        Program first(dialogs, environment);
        first.window.OnCreated();
    }
    Program next(dialogs, environment);
    next.window.OnCreated();
    EXPECT_TRUE(next.window.isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
}

// The model the views show the lists through keeps Qt's rules for models
// while rows arrive in bursts, are selected, change and go.
TEST_F(MainWindowTest, ListModelKeepsTheRulesOfAModel) {
    window.OnCreated();
    auto* view = Control<QTableView>(u"超级列表框2");
    QAbstractItemModelTester tester(view->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    for (int burst = 0; burst < 3; ++burst) {
        for (int row = 0; row < 5; ++row)
            Fill(Companies(), DecimalText(burst * 5 + row));
        Companies().SelectRow(Companies().RowCount() - 1);
        ShowAppendedRows();
    }
    Companies().AppendRows({{"x", "y"}, {"z"}});
    Companies().SetCellText(0, 3, "changed");
    EXPECT_EQ(view->model()->rowCount(), 17);
    EXPECT_EQ(view->model()->index(0, 3).data().toString(), QStringLiteral("changed"));
    // Sorted, with rows arriving, relabelled and deleted.
    ClickTitle(view, 0);
    for (int row = 0; row < 5; ++row)
        Fill(Companies(), DecimalText(7 - row));
    ShowAppendedRows();
    Companies().SetCellText(2, 0, "99");
    Companies().DeleteRows({0, 4, 18, 21});
    EXPECT_EQ(view->model()->rowCount(), 18);
    EXPECT_EQ(Labels(view).join(u' '), u"1 3 4 5 5 6 7 7 8 9 10 11 12 13 14 99 x z"_s);
    ClickTitle(view, 0);
    ClickTitle(view, 0);
    Companies().DeleteAllRows();
    EXPECT_EQ(view->model()->rowCount(), 0);
}

// Each export of the menu reaches the session, which writes the company list
// beside the window and tells where in the status bar, in place of the
// harvest's text.
TEST_F(MainWindowTest, EachExportOfTheMenuWritesTheCompanyListAndTellsWhere) {
    testing::TempFolder folder;
    Companies().AppendRows({{Gbk(u"杭州公司"), "", "0571"}});
    auto* bar = Control<StatusBar>(u"状态条1");
    for (auto [item, name] :
         {std::pair{u"导出名录到TXT文档", "list.txt"}, std::pair{u"导出名录到Excel表", "list.xls"},
          std::pair{u"导出名录到Excel表(xlsx)", "list.xlsx"}}) {
        dialogs.SetNextFileName(folder.File(name));
        testing::Choose(window, item);
        const QString told = Q(u"已导出 1 家公司到 ") + QString::fromStdString(folder.File(name));
        EXPECT_TRUE(
            testing::RunUntil([&] { return bar->PartText(StatusPart::Progress) == told; }, 30000))
            << name;
        EXPECT_TRUE(std::filesystem::exists(folder.File(name)));
    }
    EXPECT_EQ(window.MenuSource(), ListId::CompanyList);
    EXPECT_TRUE(dialogs.messages.empty());
}

// Ctrl+C and "复制所选行" copy the selected rows of either list in the order
// shown, as lines of tab-separated cells that paste as cells: a tab or a line
// break inside a cell becomes a space. "复制单元格" copies the cell the menu
// was opened on. Selecting work rows by hand leaves the harvest's cursor.
TEST_F(MainWindowTest, CopyPutsTheSelectedRowsOnTheClipboardAsCells) {
    window.OnCreated();
    Companies().AppendRows({{Gbk(u"甲公司"), "a\tb", "0571"},
                            {Gbk(u"乙公司")},
                            {Gbk(u"丙公司"), "x\r\ny", "", "", "", "", Gbk(u"杭州")}});
    Work().AppendRows({{Gbk(u"甲"), "http://d.test/1.html", Gbk(u"口罩")},
                       {Gbk(u"乙"), "http://d.test/2.html", Gbk(u"口罩")},
                       {Gbk(u"丙"), "http://d.test/3.html", Gbk(u"口罩")}});
    Work().SelectRow(0);
    ShowAppendedRows();
    auto* companies = Control<QTableView>(u"超级列表框2");
    auto* works = Control<QTableView>(u"超级列表框1");
    QClipboard* clipboard = QGuiApplication::clipboard();

    ClickRow(companies, 2);
    ClickRow(companies, 0, Qt::ControlModifier);
    QTest::keyClick(companies, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), u"甲公司\ta b\t0571\t\t\t\t\r\n丙公司\tx  y\t\t\t\t\t杭州\r\n"_s);

    ClickRow(works, 1);
    ClickRow(works, 2, Qt::ShiftModifier);
    EXPECT_EQ(Work().SelectedRow(), 0) << "the harvest's cursor stays";
    testing::RightClick(window, u"超级列表框1");
    testing::Choose(window, u"复制所选行");
    EXPECT_EQ(clipboard->text(),
              u"乙\thttp://d.test/2.html\t口罩\r\n丙\thttp://d.test/3.html\t口罩\r\n"_s);
    Work().SelectRow(1);
    EXPECT_TRUE(testing::RunUntil(
        [&] {
            return works->selectionModel()->selectedRows() ==
                   QModelIndexList{works->model()->index(1, 0)};
        },
        5000))
        << "the harvest's selection shows as before";

    const QPoint cell = companies->visualRect(companies->model()->index(2, 1)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, cell,
                            companies->viewport()->mapToGlobal(cell));
    QApplication::sendEvent(companies->viewport(), &click);
    Control<QMenu>(u"菜单")->hide();
    testing::Choose(window, u"复制单元格");
    EXPECT_EQ(clipboard->text(), u"x\r\ny"_s);
}

// "查看未能采集的公司…" opens the window of the companies the harvest could
// not take; it follows the list as rows come and go, and its rows copy as
// the lists' do.
TEST_F(MainWindowTest, CompaniesNotTakenAreShownAndCopied) {
    window.OnCreated();
    ReportList& notTaken = session.NotTakenList();
    notTaken.AppendRows(
        {{Gbk(u"甲"), "http://d.test/1.html", "HTTP 404", Gbk(u"口罩")},
         {Gbk(u"乙"), "http://d.test/2.html", Gbk(u"网页中没有公司信息"), Gbk(u"口罩")}});
    testing::RightClick(window, u"超级列表框2");
    testing::Choose(window, u"查看未能采集的公司…");
    auto* shown = window.findChild<QDialog*>(Q(u"未能采集的公司"));
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), Q(u"未能采集的公司"));
    auto* view = shown->findChild<QTableView*>(Q(u"未能采集列表"));
    ASSERT_NE(view, nullptr);
    auto* count = shown->findChild<QLabel*>();
    EXPECT_EQ(count->text(), Q(u"共 2 家"));
    QStringList titles;
    for (int column = 0; column < view->model()->columnCount(); ++column)
        titles << view->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{Q(u"公司名称"), Q(u"地址"), Q(u"原因"), Q(u"关键词")}));

    view->selectAll();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              u"甲\thttp://d.test/1.html\tHTTP 404\t口罩\r\n"
              u"乙\thttp://d.test/2.html\t网页中没有公司信息\t口罩\r\n"_s);

    notTaken.DeleteRows({0});
    EXPECT_TRUE(testing::RunUntil([&] { return count->text() == Q(u"共 1 家"); }, 10000));
    testing::Choose(window, u"查看未能采集的公司…");
    EXPECT_EQ(window.findChildren<QDialog*>(Q(u"未能采集的公司")).size(), 1) << "one window";
}

// The Delete key and "删除所选行" delete the selected companies; the work
// list's rows are not deleted by hand.
TEST_F(MainWindowTest, DeleteTakesTheSelectedCompaniesOnly) {
    window.OnCreated();
    Companies().AppendRows({{"A"}, {"B"}, {"C"}, {"D"}});
    Work().AppendRows({{"a"}, {"b"}});
    ShowAppendedRows();
    auto* companies = Control<QTableView>(u"超级列表框2");
    auto* works = Control<QTableView>(u"超级列表框1");

    ClickRow(companies, 1);
    ClickRow(companies, 3, Qt::ControlModifier);
    QTest::keyClick(companies, Qt::Key_Delete);
    EXPECT_EQ(Labels(companies), (QStringList{u"A"_s, u"C"_s}));
    ClickRow(companies, 0);
    testing::RightClick(window, u"超级列表框2");
    testing::Choose(window, u"删除所选行");
    EXPECT_EQ(Companies().RowCount(), 1);
    EXPECT_EQ(Companies().GetCellText(0, 0), "C");

    works->selectAll();
    QTest::keyClick(works, Qt::Key_Delete);
    testing::RightClick(window, u"超级列表框1");
    testing::Choose(window, u"删除所选行");
    EXPECT_EQ(Work().RowCount(), 2);
    EXPECT_EQ(Companies().RowCount(), 1);
}

// Whether this system collates as the program sorts: Chinese by pinyin and
// digits as numbers. ICU (Debian) and Windows do; Wine's collation does neither.
bool CollatesByPinyinAndNumber() {
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    collator.setNumericMode(true);
    auto before = [&](const QString& a, const QString& b) {
        return collator.sortKey(a).compare(collator.sortKey(b)) < 0;
    };
    return before(u"北京"_s, u"乜家"_s) && before(u"乜家"_s, u"中国"_s) &&
           before(u"C9"_s, u"C10"_s);
}

// A click on a column's title sorts the company list's view by it: Chinese in
// pinyin order (neither GBK's nor Unicode's), digits as numbers; a second
// click turns it round, a third gives back the harvest's order. Exports write
// the order shown: the harvest's order as ever once it is back.
TEST_F(MainWindowTest, TitleClicksSortTheCompanyListAndExportsFollow) {
    if (!CollatesByPinyinAndNumber())
        GTEST_SKIP() << "this system's collation orders neither by pinyin nor numbers";
    window.OnCreated();
    testing::TempFolder folder;
    Companies().AppendRows({{Gbk(u"中国"), "", "10"},
                            {Gbk(u"阿里"), "", "9"},
                            {Gbk(u"乜家"), "", "100"},
                            {Gbk(u"北京"), "", "8"}});
    ShowAppendedRows();
    auto* view = Control<QTableView>(u"超级列表框2");
    auto exportText = [&](const std::string& name) {
        dialogs.SetNextFileName(folder.File(name));
        testing::Choose(window, u"导出名录到TXT文档");
        EXPECT_TRUE(
            testing::RunUntil([&] { return session.Note().ends_with(folder.File(name)); }, 30000));
        return testing::ReadFile(folder.File(name));
    };
    const std::string harvested = exportText("harvested.txt");

    struct Click {
        int column;
        const char16_t* shown;
    };
    const Click clicks[] = {
        {0, u"阿里 北京 乜家 中国"}, {0, u"中国 乜家 北京 阿里"}, {0, u"中国 阿里 乜家 北京"},
        {2, u"北京 阿里 中国 乜家"}, {2, u"乜家 中国 阿里 北京"},
    };
    for (const Click& click : clicks) {
        ClickTitle(view, click.column);
        EXPECT_EQ(Labels(view).join(u' '), QString::fromUtf16(click.shown));
    }
    const std::string sorted = exportText("sorted.txt");
    std::vector<std::size_t> places;
    for (const char16_t* name : {u"乜家", u"中国", u"阿里", u"北京"})
        places.push_back(sorted.find(Gbk(name)));
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end())) << sorted;

    ClickTitle(view, 2);
    EXPECT_EQ(Labels(view).join(u' '), u"中国 阿里 乜家 北京"_s);
    EXPECT_EQ(exportText("restored.txt"), harvested);
}

// The harvest appends underneath a sorted view: each new company takes its
// place, the rows the user selected stay selected and alone, and the row at
// the top stays there.
TEST_F(MainWindowTest, SortedViewKeepsItsSelectionAndPlaceAsRowsArrive) {
    if (!CollatesByPinyinAndNumber())
        GTEST_SKIP() << "this system's collation orders neither by pinyin nor numbers";
    window.OnCreated();
    // Appended, not "C" + number: GCC 12 at -O3 takes that for an overlapping
    // copy (-Wrestrict) and would fail a Release build.
    auto label = [](int n) { return Text("C").append(std::to_string(1000 + n)); };
    std::vector<std::vector<Text>> rows;
    for (int n = 398; n >= 0; n -= 2)
        rows.push_back({label(n)});
    Companies().AppendRows(rows);
    auto* view = Control<QTableView>(u"超级列表框2");
    ClickTitle(view, 0);
    QApplication::processEvents();
    view->scrollTo(view->model()->index(100, 0), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    ClickRow(view, 120);
    ClickRow(view, 122, Qt::ShiftModifier);
    const QString top = view->model()->index(view->rowAt(0), 0).data().toString();
    auto selected = [&] {
        QStringList texts;
        for (const QModelIndex& row : view->selectionModel()->selectedRows())
            texts << row.data().toString();
        texts.sort();
        return texts;
    };
    const QStringList before = selected();
    ASSERT_EQ(before.size(), 3);

    for (int n : {1, 241, 243, 399})
        Fill(Companies(), label(n));
    EXPECT_TRUE(testing::RunUntil([&] { return view->model()->rowCount() == 204; }, 5000));
    EXPECT_EQ(view->model()->index(1, 0).data().toString(), QString::fromStdString(label(1)));
    EXPECT_EQ(view->model()->index(122, 0).data().toString(), QString::fromStdString(label(241)));
    EXPECT_EQ(selected(), before);
    EXPECT_EQ(view->model()->index(view->rowAt(0), 0).data().toString(), top);
}

}  // namespace
}  // namespace lodexa
