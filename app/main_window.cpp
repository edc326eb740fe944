#include "app/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "app/maker_site.h"
#include "app/press_label.h"
#include "app/qt_text.h"
#include "app/report_list_view.h"
#include "app/status_bar.h"
#include "core/company.h"
#include "platform/gbk.h"
#include "platform/log.h"
#include "platform/shell.h"
#include "platform/working_set.h"

namespace lodexa {
namespace {

constexpr int kOuterWidth = 890;
constexpr int kOuterHeight = 587;
constexpr int kProbeTimeoutMs = 3000;
constexpr int kStatusBarHeight = 20;

template <std::size_t N, typename Record>
std::vector<int> Widths(const std::array<RecordColumn<Record>, N>& columns) {
    std::vector<int> widths;
    for (const auto& column : columns)
        widths.push_back(column.width);
    return widths;
}

}  // namespace

MainWindow::MainWindow(HarvestSession& session, UserDialogs& dialogs,
                       StartupEnvironment environment)
    : session_(session), dialogs_(dialogs), environment_(std::move(environment)) {
    setObjectName(QStringLiteral("窗口"));
    // Fixed frame with title bar, system menu, minimise and close: no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    CreateControls();
    BindEvents();
    BindSession();
    FitOuterSize();
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateControls() {
    keywordBox_ = new QLineEdit(this);
    keywordBox_->setObjectName(QStringLiteral("编辑框1"));
    keywordBox_->setGeometry(88, 16, 232, 24);
    keywordBox_->setText(ToQString(session_.Keyword()));
    QPalette editColours = keywordBox_->palette();
    editColours.setColor(QPalette::Base, Qt::white);
    editColours.setColor(QPalette::Text, Qt::black);
    // The selection is hidden while the box lacks focus.
    editColours.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    editColours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    keywordBox_->setPalette(editColours);

    statusBar_ = new StatusBar(session_.Status(), this);
    statusBar_->setObjectName(QStringLiteral("状态条1"));

    linkLabel_ = new PressLabel(this);
    linkLabel_->setObjectName(QStringLiteral("透明标签2"));
    linkLabel_->setGeometry(741, 525, 136, 16);
    linkLabel_->setText(Q(u"作者博客：") + QString::fromLatin1(MakerHomePage()));
    linkLabel_->setStyleSheet(QStringLiteral("color: rgb(0, 136, 255); background: transparent;"));

    probe_.emplace();

    searchButton_ = new QPushButton(Q(u"搜  索"), this);
    searchButton_->setObjectName(QStringLiteral("按钮2"));
    searchButton_->setGeometry(328, 12, 80, 32);

    stopButton_ = new QPushButton(Q(u"停止搜索"), this);
    stopButton_->setObjectName(QStringLiteral("按钮6"));
    stopButton_->setGeometry(328, 12, 80, 32);

    menu_ = new QMenu(Q(u"菜单"), this);
    menu_->setObjectName(QStringLiteral("菜单"));

    companyView_ =
        new ReportListView(session_.List(ListId::CompanyList), Widths(kCompanyColumns), this);
    companyView_->setObjectName(QStringLiteral("超级列表框2"));
    companyView_->setGeometry(6, 56, 871, 464);

    keywordLabel_ = new QLabel(Q(u"关键词："), this);
    keywordLabel_->setObjectName(QStringLiteral("透明标签1"));
    keywordLabel_->setGeometry(24, 21, 104, 16);
    keywordLabel_->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    workView_ = new ReportListView(session_.List(ListId::WorkList), Widths(kListingColumns), this);
    workView_->setObjectName(QStringLiteral("超级列表框1"));
    workView_->setGeometry(8, 56, 220, 464);
    workView_->hide();

    picture_ = new PressLabel(this);
    picture_->setObjectName(QStringLiteral("图片框1"));
    picture_->setGeometry(432, 8, 435, 40);
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The first control of the window data lies on top: raise them from the last.
    const QList<QWidget*> stacking = {keywordBox_,   statusBar_,  linkLabel_,
                                      searchButton_, stopButton_, companyView_,
                                      keywordLabel_, workView_,   picture_};
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it)
        (*it)->raise();

    // Tab stops, in the order of the window data.
    for (QWidget* control : stacking)
        control->setFocusPolicy(Qt::NoFocus);
    const QList<QWidget*> tabStops = {keywordBox_, searchButton_, stopButton_, companyView_};
    for (QWidget* control : tabStops)
        control->setFocusPolicy(Qt::StrongFocus);
    for (int i = 1; i < tabStops.size(); ++i)
        setTabOrder(tabStops[i - 1], tabStops[i]);
}

void MainWindow::BindEvents() {
    connect(searchButton_, &QPushButton::clicked, this, [this] { session_.Search(); });
    connect(stopButton_, &QPushButton::clicked, this, [this] { session_.Stop(); });
    connect(keywordBox_, &QLineEdit::textChanged, this,
            [this](const QString& text) { session_.SetKeyword(text.toStdU16String()); });
    connect(companyView_, &ReportListView::MenuRequested, this,
            [this](QPoint at) { OnListRightClicked(ListId::CompanyList, at); });
    connect(workView_, &ReportListView::MenuRequested, this,
            [this](QPoint at) { OnListRightClicked(ListId::WorkList, at); });
    connect(workView_, &ReportListView::DoubleClicked, this,
            [this] { session_.VisitNextCompany(); });
    // Enter in the keyword box presses whichever button is shown.
    connect(keywordBox_, &QLineEdit::returnPressed, this,
            [this] { (searchButton_->isHidden() ? stopButton_ : searchButton_)->click(); });
    connect(linkLabel_, &PressLabel::Pressed, this, [this] { OnLinkPressed(); });
    connect(picture_, &PressLabel::Pressed, this, [this] { OnBannerPressed(); });

    connect(menu_->addAction(Q(u"清空")), &QAction::triggered, this, [this] { OnClearSelected(); });
    // An export always exports the company list, whichever list opened the menu.
    const std::pair<const char16_t*, void (HarvestSession::*)()> exports[] = {
        {u"导出名录到TXT文档", &HarvestSession::TextExport},
        {u"导出名录到Excel表", &HarvestSession::SpreadsheetExport},
        {u"导出名录到Excel表(xlsx)", &HarvestSession::WorkbookExport},
    };
    for (const auto& [item, exportCommand] : exports) {
        const auto command = exportCommand;
        connect(menu_->addAction(Q(item)), &QAction::triggered, this, [this, command] {
            menuSource_ = ListId::CompanyList;
            (session_.*command)();
        });
    }
    connect(menu_->addAction(Q(u"关于作者")), &QAction::triggered, this,
            [this] { OnAboutSelected(); });
    // Commands beyond the original menu come after it, behind a separator.
    menu_->addSeparator();
    connect(menu_->addAction(Q(u"重新下载失败项")), &QAction::triggered, this,
            [this] { session_.RetakeFailed(); });
}

void MainWindow::BindSession() {
    connect(&session_, &HarvestSession::RunningChanged, this,
            [this](bool running) { searchButton_->setHidden(running); });
    connect(&session_, &HarvestSession::KeywordChanged, this, [this] {
        const QString keyword = ToQString(session_.Keyword());
        if (keywordBox_->text() != keyword) keywordBox_->setText(keyword);
    });
    connect(&session_, &HarvestSession::NoteChanged, this,
            [this] { statusBar_->ShowNote(ToQString(session_.Note())); });
    connect(&session_, &HarvestSession::CommandsWaitChanged, this, [this](bool wait) {
        if (wait) {
            setCursor(Qt::BusyCursor);
        } else {
            unsetCursor();
        }
    });
}

void MainWindow::OnCreated() {
    if (environment_.applySkin && !environment_.applySkin()) {
        closeWithoutAsking_ = true;
        close();
        return;
    }
    TrimWorkingSet();
    setWindowTitle(QStringLiteral("Lodexav2.0 - ") + QString::fromLatin1(MakerHomePage()));
    // A refused copy never touches the journal. The only copy is shown first
    // and opens its journal on the next turn of the event loop, before the
    // user can act; a harvest restored fills the lists then.
    if (SingleInstanceGuard()) {
        show();
        QTimer::singleShot(0, this, [this] { session_.OpenJournal(); });
    }
    if (environment_.showBanner) environment_.showBanner(bannerLane_, picture_);
}

bool MainWindow::SingleInstanceGuard() {
    localAddresses_ = environment_.localAddresses();
    // Another copy listens on the loopback address alone, whatever the
    // machine's name resolves to.
    if (probe_->Connect(kGuardAddress, environment_.guardPort, kProbeTimeoutMs)) {
        LogNote(LogRoom::Guard, std::string("another copy answers at ") + kGuardAddress + " port " +
                                    std::to_string(environment_.guardPort));
        dialogs_.ShowMessage({Gbk(u"本程序已运行,请勿重复运行!"), Gbk(u"系统警告!"),
                              MessageIcon::Stop, MessageButtons::Ok});
        closeWithoutAsking_ = true;
        close();
        return false;
    }
    if (!listener_.Listen(environment_.guardPort)) {
        LogNote(LogRoom::Guard, "cannot listen on port " + std::to_string(environment_.guardPort));
    }
    probe_.reset();
    return true;
}

void MainWindow::OnListRightClicked(ListId list, QPoint at) {
    menuSource_ = list;
    menu_->popup(at + QPoint(3, 3));
}

// Only the company list's menu clears; the work list is never shown.
void MainWindow::OnClearSelected() {
    if (menuSource_ == ListId::CompanyList) session_.Clear();
}

void MainWindow::OnAboutSelected() {
    dialogs_.ShowMessage(
        {Gbk(u"作者：Lodexa 工作室\r\n博客：") + MakerHomePage() + Gbk(u"\r\nQQ：800012345"),
         Gbk(u"关于作者"), MessageIcon::None, MessageButtons::Ok});
}

void MainWindow::OnLinkPressed() {
    OpenInBrowser(MakerHomePage());
}

void MainWindow::OnBannerPressed() {
    OpenInBrowser(MakerBannerPage());
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closeWithoutAsking_ && !session_.AskToClose()) {
        event->ignore();
        return;
    }
    // The program ends now: downloads in flight are abandoned, not waited for.
    bannerLane_.AbandonDownloads();
    session_.Close();
    closed_ = true;
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitOuterSize();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitOuterSize();
}

// The window's outer size is fixed; the client area is what the frame leaves.
// The frame is known only once the window manager has framed the window.
void MainWindow::FitOuterSize() {
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    const int width = kOuterWidth - (frame.width() - client.width());
    const int height = kOuterHeight - (frame.height() - client.height());
    if (width != client.width() || height != client.height() || !centred_) {
        setFixedSize(width, height);
    }
    // The status bar docks along the bottom edge, whatever its stored place.
    statusBar_->setGeometry(0, height - kStatusBarHeight, width, kStatusBarHeight);
    if (!centred_ && isVisible()) {
        centred_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(kOuterWidth / 2, kOuterHeight / 2));
        }
    }
}

}  // namespace lodexa
