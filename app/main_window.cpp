#include "app/main_window.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <utility>

#include "app/maker_site.h"
#include "app/not_taken_window.h"
#include "app/press_label.h"
#include "app/qt_text.h"
#include "app/report_list_view.h"
#include "app/status_bar.h"
#include "app/window_place.h"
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
// Where the window data puts the controls that move or grow with the window.
constexpr QRect kCompanyViewPlace(6, 56, 871, 464);
constexpr QRect kWorkViewPlace(8, 56, 220, 464);
constexpr QRect kLinkLabelPlace(741, 525, 136, 16);
const QString kPlaceKey = QStringLiteral("window/place");
const QString kMaximisedKey = QStringLiteral("window/maximised");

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
    // A frame with title bar, system menu, minimise, maximise and close.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    // The skin (its style, palette and font) goes on before the controls are
    // made: each is then laid out once, not once more in the skin's font.
    skinApplied_ = !environment_.applySkin || environment_.applySkin();
    // Qt hands a new application font and palette to a window made before them
    // only at its show: the controls made now would take the old ones from it,
    // and the skin's style sheet would hold them there.
    QEvent fontChange(QEvent::ApplicationFontChange);
    QCoreApplication::sendEvent(this, &fontChange);
    QEvent paletteChange(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(this, &paletteChange);
    CreateControls();
    BindEvents();
    BindSession();
    firstSize_ = QSize(kOuterWidth, kOuterHeight);
    setMinimumSize(firstSize_);
    resize(firstSize_);
}

MainWindow::~MainWindow() {
    session_.SetCompanyOrder({});
}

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
    linkLabel_->setGeometry(kLinkLabelPlace);
    linkLabel_->setText(Q(u"作者博客：") + QString::fromLatin1(MakerHomePage()));
    linkLabel_->setStyleSheet(QStringLiteral("color: rgb(0, 136, 255); background: transparent;"));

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
    companyView_->setGeometry(kCompanyViewPlace);
    companyView_->AllowSorting();

    keywordLabel_ = new QLabel(Q(u"关键词："), this);
    keywordLabel_->setObjectName(QStringLiteral("透明标签1"));
    keywordLabel_->setGeometry(24, 21, 104, 16);
    keywordLabel_->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    picture_ = new PressLabel(this);
    picture_->setObjectName(QStringLiteral("图片框1"));
    picture_->setGeometry(432, 8, 435, 40);
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The first control of the window data lies on top: raise them from the last.
    // The work list joins them once the window shows, under the keyword label.
    const QList<QWidget*> stacking = {keywordBox_, statusBar_,   linkLabel_,    searchButton_,
                                      stopButton_, companyView_, keywordLabel_, picture_};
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

// Nobody sees the work list: it is made once the window is shown, and the
// show does not wait for it. Rows the list took before are in it from the start.
void MainWindow::CreateWorkView() {
    workView_ = new ReportListView(session_.List(ListId::WorkList), Widths(kListingColumns), this);
    workView_->setObjectName(QStringLiteral("超级列表框1"));
    workView_->hide();
    workView_->setFocusPolicy(Qt::NoFocus);
    workView_->stackUnder(keywordLabel_);
    PlaceControls();
    connect(workView_, &ReportListView::MenuRequested, this,
            [this](QPoint at) { OnListRightClicked(ListId::WorkList, at); });
    connect(workView_, &ReportListView::DoubleClicked, this,
            [this] { session_.VisitNextCompany(); });
}

void MainWindow::BindEvents() {
    connect(searchButton_, &QPushButton::clicked, this, [this] { session_.Search(); });
    connect(stopButton_, &QPushButton::clicked, this, [this] { session_.Stop(); });
    connect(keywordBox_, &QLineEdit::textChanged, this,
            [this](const QString& text) { session_.SetKeyword(text.toStdU16String()); });
    connect(companyView_, &ReportListView::MenuRequested, this,
            [this](QPoint at) { OnListRightClicked(ListId::CompanyList, at); });
    connect(companyView_, &ReportListView::DeleteRequested, this,
            [this] { DeleteSelectedCompanies(); });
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
    connect(menu_->addAction(Q(u"复制所选行")), &QAction::triggered, this,
            [this] { MenuView()->CopySelectedRows(); });
    connect(menu_->addAction(Q(u"复制单元格")), &QAction::triggered, this, [this] {
        const QString text = MenuView()->MenuCellText();
        if (!text.isEmpty()) QGuiApplication::clipboard()->setText(text);
    });
    deleteAction_ = menu_->addAction(Q(u"删除所选行"));
    connect(deleteAction_, &QAction::triggered, this, [this] {
        if (menuSource_ == ListId::CompanyList) DeleteSelectedCompanies();
    });
    connect(menu_->addAction(Q(u"批量关键词…")), &QAction::triggered, this,
            [this] { session_.EditKeywordQueue(); });
    connect(menu_->addAction(Q(u"查看未能采集的公司…")), &QAction::triggered, this,
            [this] { ShowNotTaken(); });
}

void MainWindow::ShowNotTaken() {
    if (notTakenWindow_ == nullptr)
        notTakenWindow_ = new NotTakenWindow(session_.NotTakenList(), this);
    notTakenWindow_->show();
    notTakenWindow_->raise();
    notTakenWindow_->activateWindow();
}

void MainWindow::BindSession() {
    connect(&session_, &HarvestSession::RunningChanged, this,
            [this](bool running) { searchButton_->setHidden(running); });
    connect(&session_, &HarvestSession::KeywordChanged, this, [this] {
        const QString keyword = ToQString(session_.Keyword());
        if (keywordBox_->text() != keyword) keywordBox_->setText(keyword);
    });
    connect(&session_, &HarvestSession::HarvestEnded, this, [this] { OnHarvestEnded(); });
    connect(&session_, &HarvestSession::NoteChanged, this,
            [this] { statusBar_->ShowNote(ToQString(session_.Note())); });
    session_.SetCompanyOrder([this] { return companyView_->ShownOrder(); });
    connect(&session_, &HarvestSession::CommandsWaitChanged, this, [this](bool wait) {
        if (wait) {
            setCursor(Qt::BusyCursor);
        } else {
            unsetCursor();
        }
    });
}

void MainWindow::OnCreated() {
    if (!skinApplied_) {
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
        ShowWhereItWas();
        CreateWorkView();
        QTimer::singleShot(0, this, [this] { session_.OpenJournal(); });
    }
    if (environment_.showBanner) environment_.showBanner(bannerLane_, picture_);
}

bool MainWindow::SingleInstanceGuard() {
    localAddresses_ = environment_.localAddresses();
    // Another copy listens on the loopback address alone, whatever the
    // machine's name resolves to.
    // The probe (`客户1`) connects once and closes at once.
    if (ConnectOnce(kGuardAddress, environment_.guardPort, kProbeTimeoutMs)) {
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
    return true;
}

// The work list's rows are the harvest's to keep: none is deleted by hand.
void MainWindow::OnListRightClicked(ListId list, QPoint at) {
    menuSource_ = list;
    deleteAction_->setEnabled(list == ListId::CompanyList);
    menu_->popup(at + QPoint(3, 3));
}

ReportListView* MainWindow::MenuView() const {
    return menuSource_ == ListId::WorkList ? workView_ : companyView_;
}

void MainWindow::DeleteSelectedCompanies() {
    session_.DeleteCompanies(companyView_->SelectedListRows());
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

void MainWindow::OnHarvestEnded() {
    if (isActiveWindow()) return;
    if (environment_.askForAttention) environment_.askForAttention(this);
    if (!titleBeforeEnd_) titleBeforeEnd_ = windowTitle();
    setWindowTitle(Q(u"采集完成"));
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && titleBeforeEnd_)
        setWindowTitle(*std::exchange(titleBeforeEnd_, std::nullopt));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closeWithoutAsking_ && !session_.AskToClose()) {
        event->ignore();
        return;
    }
    // The program ends now: downloads in flight are abandoned, not waited for.
    bannerLane_.AbandonDownloads();
    if (isVisible()) RememberWhereItIs();
    session_.Close();
    closed_ = true;
    event->accept();
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitFirstSize();
    if (!placed_) {
        placed_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.center() - QPoint(kOuterWidth / 2, kOuterHeight / 2));
        }
    }
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitFirstSize();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceControls();
}

void MainWindow::ShowWhereItWas() {
    const std::unique_ptr<QSettings> settings =
        environment_.openSettings ? environment_.openSettings() : nullptr;
    if (!settings || !settings->contains(kPlaceKey)) {
        show();
        return;
    }
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.push_back(screen->availableGeometry());
    setGeometry(KeptOnScreen(settings->value(kPlaceKey).toRect(), areas, minimumSize()));
    placed_ = true;
    if (settings->value(kMaximisedKey).toBool()) {
        showMaximized();
    } else {
        show();
    }
}

void MainWindow::RememberWhereItIs() {
    const std::unique_ptr<QSettings> settings =
        environment_.openSettings ? environment_.openSettings() : nullptr;
    if (!settings) return;
    settings->setValue(kPlaceKey, normalGeometry());
    settings->setValue(kMaximisedKey, isMaximized());
}

// The window's first outer size is the window data's; the client area is what
// the frame leaves, known only once the window manager has framed the window.
// A window still at its first size follows it; none can be made smaller.
void MainWindow::FitFirstSize() {
    const QSize frame = frameGeometry().size() - geometry().size();
    const QSize first = QSize(kOuterWidth, kOuterHeight) - frame;
    if (first == firstSize_) return;
    const bool atFirstSize = size() == firstSize_;
    firstSize_ = first;
    setMinimumSize(first);
    if (atFirstSize) resize(first);
    PlaceControls();
}

// At the first size every control stands where the window data puts it; the
// lists take what the window grows beyond it, the link label stays at their
// bottom right and the status bar's third part takes the spare width.
void MainWindow::PlaceControls() {
    const QSize extra = (size() - firstSize_).expandedTo(QSize(0, 0));
    companyView_->setGeometry(kCompanyViewPlace.adjusted(0, 0, extra.width(), extra.height()));
    if (workView_ != nullptr)
        workView_->setGeometry(kWorkViewPlace.adjusted(0, 0, extra.width(), extra.height()));
    linkLabel_->move(kLinkLabelPlace.topLeft() + QPoint(extra.width(), extra.height()));
    // The status bar docks along the bottom edge, whatever its stored place.
    statusBar_->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
    statusBar_->GrowThirdPart(extra.width());
}

}  // namespace lodexa
