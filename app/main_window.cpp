#include "app/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>

#include "app/maker_site.h"
#include "app/period_timer.h"
#include "app/press_label.h"
#include "app/qt_text.h"
#include "app/report_list_view.h"
#include "app/status_bar.h"
#include "app/step_walker.h"
#include "export/spreadsheet_export.h"
#include "export/text_export.h"
#include "export/workbook_export.h"
#include "harvest/progress_text.h"
#include "platform/gbk.h"
#include "platform/http_client.h"
#include "platform/instance_sockets.h"
#include "platform/log.h"
#include "platform/shell.h"
#include "platform/working_set.h"

namespace lodexa {
namespace {

constexpr int kOuterWidth = 890;
constexpr int kOuterHeight = 587;
constexpr int kProbeTimeoutMs = 3000;
constexpr int kStatusBarHeight = 20;
constexpr int kSavedNoteMs = 15000;

std::vector<Text> Titles(std::initializer_list<std::u16string_view> titles) {
    std::vector<Text> gbk;
    for (auto title : titles)
        gbk.push_back(Gbk(title));
    return gbk;
}

}  // namespace

MainWindow::MainWindow(UserDialogs& dialogs, StartupEnvironment environment)
    : dialogs_(dialogs),
      environment_(std::move(environment)),
      workList_(Titles({u"搜索结果", u"地址"})),
      companyList_(
          Titles({u"公司名称", u"联系人", u"电话", u"手机", u"传真机", u"QQ邮箱", u"地址"})),
      saveDialog_(dialogs),
      searchHarvester_(environment_.retryPlan),
      detailHarvester_(environment_.retryPlan),
      journal_({workList_, companyList_, status_, searchHarvester_, detailHarvester_},
               environment_.journalPath, dialogs,
               [this](const QString& note) { statusBar_->ShowNote(note, 0); }) {
    setObjectName(QStringLiteral("窗口"));
    // Fixed frame with title bar, system menu, minimise and close: no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    CreateControls();
    BindEvents();
    FitOuterSize();
}

// The lists and the status texts are members, destroyed before Qt deletes the
// child widgets: the walkers and the views that use them go first.
MainWindow::~MainWindow() {
    searchTimer_->SetPeriod(0);
    detailTimer_->SetPeriod(0);
    delete searchWalker_;
    delete detailWalker_;
    delete companyView_;
    delete workView_;
    delete statusBar_;
}

void MainWindow::CreateControls() {
    keywordBox_ = new QLineEdit(this);
    keywordBox_->setObjectName(QStringLiteral("编辑框1"));
    keywordBox_->setGeometry(88, 16, 232, 24);
    keywordBox_->setText(Q(u"医疗器械"));
    QPalette editColours = keywordBox_->palette();
    editColours.setColor(QPalette::Base, Qt::white);
    editColours.setColor(QPalette::Text, Qt::black);
    // The selection is hidden while the box lacks focus.
    editColours.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    editColours.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    keywordBox_->setPalette(editColours);

    statusBar_ = new StatusBar(status_, this);
    statusBar_->setObjectName(QStringLiteral("状态条1"));

    linkLabel_ = new PressLabel(this);
    linkLabel_->setObjectName(QStringLiteral("透明标签2"));
    linkLabel_->setGeometry(741, 525, 136, 16);
    linkLabel_->setText(Q(u"作者博客：") + QString::fromLatin1(MakerHomePage()));
    linkLabel_->setStyleSheet(QStringLiteral("color: rgb(0, 136, 255); background: transparent;"));

    probe_ = std::make_unique<ProbeClient>(this);
    listener_ = std::make_unique<InstanceListener>(this);

    searchButton_ = new QPushButton(Q(u"搜  索"), this);
    searchButton_->setObjectName(QStringLiteral("按钮2"));
    searchButton_->setGeometry(328, 12, 80, 32);

    stopButton_ = new QPushButton(Q(u"停止搜索"), this);
    stopButton_->setObjectName(QStringLiteral("按钮6"));
    stopButton_->setGeometry(328, 12, 80, 32);

    searchTimer_ = new PeriodTimer(this);
    searchTimer_->setObjectName(QStringLiteral("时钟2"));

    menu_ = new QMenu(Q(u"菜单"), this);
    menu_->setObjectName(QStringLiteral("菜单"));

    detailTimer_ = new PeriodTimer(this);
    detailTimer_->setObjectName(QStringLiteral("时钟1"));

    searchWalker_ = new StepWalker(
        searchTimer_, [this] { OnSearchTick(); }, [this] { RunWaitingCommands(); }, this);
    detailWalker_ = new StepWalker(
        detailTimer_, [this] { OnDetailTick(); }, [this] { RunWaitingCommands(); }, this);
    // While a harvest runs its progress, pace and retry countdown are brought
    // up to date once a second, not on every step.
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(1000);

    companyView_ = new ReportListView(companyList_, {200, 50, 100, 100, 100, 100, 200}, this);
    companyView_->setObjectName(QStringLiteral("超级列表框2"));
    companyView_->setGeometry(6, 56, 871, 464);

    keywordLabel_ = new QLabel(Q(u"关键词："), this);
    keywordLabel_->setObjectName(QStringLiteral("透明标签1"));
    keywordLabel_->setGeometry(24, 21, 104, 16);
    keywordLabel_->setStyleSheet(QStringLiteral("color: black; background: transparent;"));

    workView_ = new ReportListView(workList_, {200, 0}, this);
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
    connect(searchButton_, &QPushButton::clicked, this, [this] { OnSearchClicked(); });
    connect(stopButton_, &QPushButton::clicked, this, [this] { OnStopClicked(); });
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        pace_.Sample(HarvestPace::Clock::now(), detailHarvester_.VisitedRows());
        ShowProgress();
    });
    connect(keywordBox_, &QLineEdit::textChanged, this, [this] { searchTimer_->Resume(); });
    connect(companyView_, &ReportListView::MenuRequested, this,
            [this](QPoint at) { OnListRightClicked(2, at); });
    connect(workView_, &ReportListView::MenuRequested, this,
            [this](QPoint at) { OnListRightClicked(1, at); });
    connect(workView_, &ReportListView::DoubleClicked, this, [this] { detailWalker_->Tick(); });
    // Enter in the keyword box presses whichever button is shown.
    connect(keywordBox_, &QLineEdit::returnPressed, this,
            [this] { (searchButton_->isHidden() ? stopButton_ : searchButton_)->click(); });
    connect(linkLabel_, &PressLabel::Pressed, this, [this] { OnLinkPressed(); });
    connect(picture_, &PressLabel::Pressed, this, [this] { OnBannerPressed(); });

    // Commands that read or change the lists wait for the steps under way, as
    // they would if the steps ran on this thread.
    connect(menu_->addAction(Q(u"清空")), &QAction::triggered, this,
            [this] { BetweenSteps(WindowCommand::Clear, [this] { OnClearSelected(); }); });
    connect(menu_->addAction(Q(u"导出名录到TXT文档")), &QAction::triggered, this,
            [this] { BetweenSteps(WindowCommand::TextExport, [this] { TextExport(); }); });
    connect(menu_->addAction(Q(u"导出名录到Excel表")), &QAction::triggered, this, [this] {
        BetweenSteps(WindowCommand::SpreadsheetExport, [this] { SpreadsheetExport(); });
    });
    connect(menu_->addAction(Q(u"导出名录到Excel表(xlsx)")), &QAction::triggered, this,
            [this] { BetweenSteps(WindowCommand::WorkbookExport, [this] { WorkbookExport(); }); });
    connect(menu_->addAction(Q(u"关于作者")), &QAction::triggered, this,
            [this] { OnAboutSelected(); });
}

Text MainWindow::Keyword() const {
    return FromQString(keywordBox_->text());
}

void MainWindow::OnCreated() {
    if (environment_.applySkin && !environment_.applySkin()) {
        closeWithoutAsking_ = true;
        close();
        return;
    }
    TrimWorkingSet();
    setWindowTitle(QStringLiteral("Lodexav2.0 - ") + QString::fromLatin1(MakerHomePage()));
    // A refused copy never touches the journal; the only copy is shown with
    // its restored harvest.
    if (SingleInstanceGuard()) {
        if (const std::optional<Text> keyword = journal_.Open()) {
            keywordBox_->setText(ToQString(*keyword));
            ShowProgress();
        }
        show();
    }
    if (environment_.showBanner) environment_.showBanner(picture_);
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
    if (!listener_->Listen(environment_.guardPort)) {
        LogNote(LogRoom::Guard, "cannot listen on port " + std::to_string(environment_.guardPort));
    }
    probe_.reset();
    return true;
}

void MainWindow::OnSearchClicked() {
    searchTimer_->SetPeriod(1);
    detailTimer_->SetPeriod(5);
    searchButton_->hide();
    progressTimer_->start();
    pace_.Forget();
    pace_.Sample(HarvestPace::Clock::now(), detailHarvester_.VisitedRows());
    completed_ = false;
    ShowProgress();
}

void MainWindow::OnStopClicked() {
    StopWalks();
    ShowProgress();
}

// A pause ends with the walks: the next search tries at once.
void MainWindow::StopWalks() {
    searchTimer_->SetPeriod(0);
    detailTimer_->SetPeriod(0);
    searchButton_->show();
    progressTimer_->stop();
    searchWalker_->EndPause();
    detailWalker_->EndPause();
    searchWait_.reset();
    detailWait_.reset();
}

void MainWindow::OnListRightClicked(int list, QPoint at) {
    menuSource_ = list;
    menu_->popup(at + QPoint(3, 3));
}

void MainWindow::OnClearSelected() {
    if (menuSource_ != 2) return;
    workList_.DeleteAllRows();
    companyList_.DeleteAllRows();
    searchHarvester_.Forget();
    detailHarvester_.Forget();
    journal_.Cleared();
    searchTimer_->Resume();
    searchWalker_->EndPause();
    detailWalker_->EndPause();
    searchWait_.reset();
    detailWait_.reset();
    completed_ = false;
    ShowProgress();
}

void MainWindow::TextExport() {
    Export([this] {
        return SaveListAsText(companyList_, saveDialog_, dialogs_, std::nullopt, Text());
    });
}

void MainWindow::SpreadsheetExport() {
    Export([this] { return SaveListAsXls(companyList_, saveDialog_, dialogs_); });
}

void MainWindow::WorkbookExport() {
    Export([this] { return SaveListAsXlsx(companyList_, saveDialog_, dialogs_); });
}

void MainWindow::Export(const std::function<std::optional<SavedExport>()>& save) {
    menuSource_ = 2;
    // The list may be emptied while the export lets the window run.
    const int clears = journal_.Clears();
    const std::optional<SavedExport> saved = save();
    if (saved) journal_.Exported(clears, saved->companies);
    ShowSaved(saved);
}

void MainWindow::ShowSaved(const std::optional<SavedExport>& saved) {
    if (!saved) return;
    statusBar_->ShowNote(Q(u"已导出 ") + QString::number(saved->companies) + Q(u" 条公司到 ") +
                             QString::fromStdString(saved->path),
                         kSavedNoteMs);
}

void MainWindow::OnAboutSelected() {
    dialogs_.ShowMessage(
        {Gbk(u"作者：Lodexa 工作室\r\n博客：") + MakerHomePage() + Gbk(u"\r\nQQ：800012345"),
         Gbk(u"关于作者"), MessageIcon::None, MessageButtons::Ok});
}

bool MainWindow::OnCanClose() {
    const int unexported = journal_.UnexportedCompanies();
    const Text warning =
        unexported == 0 ? Text()
                        : Gbk(u"还有 ") + DecimalText(unexported) + Gbk(u" 家公司尚未导出。\r\n");
    return dialogs_.ShowMessage({warning + Gbk(u"是否关闭窗口？"), Gbk(u"询问"),
                                 MessageIcon::Question, MessageButtons::YesNo}) ==
           MessageAnswer::Yes;
}

void MainWindow::OnLinkPressed() {
    OpenInBrowser(MakerHomePage());
}

void MainWindow::OnBannerPressed() {
    OpenInBrowser(MakerBannerPage());
}

void MainWindow::BetweenSteps(WindowCommand command, std::function<void()> run) {
    if (!waitingCommands_.Add(command, std::move(run))) return;
    RunWaitingCommands();
    if (!waitingCommands_.Empty()) ShowWaiting();
}

// Nothing runs once the window has closed, nor while the close question is
// open: a step that applies meanwhile leaves the commands for the answer.
void MainWindow::RunWaitingCommands() {
    if (closed_ || askingToClose_ || waitingCommands_.Empty()) return;
    if (searchWalker_->Busy() || detailWalker_->Busy()) return;
    EndWaiting();
    for (auto& run : waitingCommands_.TakeAll()) {
        // An export lets the window run, and the user may close it meanwhile.
        if (closed_) return;
        run();
    }
}

void MainWindow::ShowWaiting() {
    showingWaiting_ = true;
    setCursor(Qt::BusyCursor);
    statusBar_->ShowNote(Q(u"正在等待当前下载完成，完成后执行所选命令…"), 0);
}

void MainWindow::EndWaiting() {
    if (!showingWaiting_) return;
    showingWaiting_ = false;
    unsetCursor();
    statusBar_->ClearNote();
}

void MainWindow::OnSearchTick() {
    if (!waitingCommands_.Empty()) return;
    const std::optional<Text> url =
        searchHarvester_.BeginStep(Keyword(), environment_.directoryHost);
    if (!url) {
        // The results have ended: the search walk rests until the keyword changes.
        searchTimer_->Rest();
        return CompleteWhenDone();
    }
    searchWalker_->Run([this, fetch = environment_.fetchPage, url = *url] {
        auto page = std::make_shared<const ResultPage>(ReadResultPage(fetch, url));
        return [this, page] { ApplySearchStep(*page); };
    });
}

void MainWindow::OnDetailTick() {
    if (!waitingCommands_.Empty()) return;
    const std::optional<Text> url = detailHarvester_.BeginStep(workList_);
    if (!url) return CompleteWhenDone();
    detailWalker_->Run([this, fetch = environment_.fetchPage, url = *url] {
        auto page = std::make_shared<const CompanyPage>(ReadCompanyPage(fetch, url));
        return [this, page] { ApplyDetailStep(*page); };
    });
}

void MainWindow::ApplySearchStep(const ResultPage& page) {
    AfterStep(*searchWalker_, searchWait_, searchHarvester_.FinishStep(page, workList_, status_));
}

void MainWindow::ApplyDetailStep(const CompanyPage& page) {
    AfterStep(*detailWalker_, detailWait_,
              detailHarvester_.FinishStep(page, workList_, companyList_, status_));
}

void MainWindow::AfterStep(StepWalker& walker, std::optional<RetryDecision>& wait,
                           const RetryDecision& decision) {
    const bool waited = wait.has_value();
    wait.reset();
    if (decision.action != RetryDecision::Action::Retry) journal_.StepApplied();
    if (decision.action == RetryDecision::Action::Retry) {
        wait = decision;
        walker.Pause(decision.pause);
    }
    // While the harvest runs the timer brings the rest up to date once a second;
    // a step that applies after a stop does it itself.
    if (waited || decision.action != RetryDecision::Action::Go || !progressTimer_->isActive()) {
        ShowProgress();
    }
}

void MainWindow::CompleteWhenDone() {
    if (!searchButton_->isHidden() || searchWalker_->Busy() || detailWalker_->Busy()) return;
    if (!searchHarvester_.EndedFor(Keyword()) || !detailHarvester_.VisitedAll(workList_)) return;
    StopWalks();
    completed_ = true;
    ShowProgress();
}

void MainWindow::ShowProgress() {
    HarvestProgress progress;
    progress.completed = completed_;
    progress.searchEnded = searchHarvester_.EndedFor(Keyword());
    progress.visited = detailHarvester_.VisitedRows();
    progress.total = workList_.RowCount();
    if (progressTimer_->isActive()) progress.perMinute = pace_.PerMinute();
    progress.failedPages = searchHarvester_.FailedPages();
    progress.failedCompanies = detailHarvester_.FailedCompanies();
    for (auto [wait, walker] :
         {std::pair{&searchWait_, searchWalker_}, std::pair{&detailWait_, detailWalker_}}) {
        const auto left = walker->PauseLeft();
        if (!*wait || !left || progress.waiting) continue;
        progress.waiting = RetryWait{**wait, static_cast<int>((left->count() + 999) / 1000)};
    }
    const Text text = ProgressText(progress);
    if (text != status_.StatusText(2)) status_.SetStatusText(2, text);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!closeWithoutAsking_) {
        askingToClose_ = true;
        const bool yes = OnCanClose();
        askingToClose_ = false;
        if (!yes) {
            event->ignore();
            RunWaitingCommands();
            return;
        }
    }
    // Commands still waiting are dropped with the window.
    waitingCommands_.Clear();
    EndWaiting();
    searchTimer_->SetPeriod(0);
    detailTimer_->SetPeriod(0);
    // The program ends now: downloads in flight are abandoned, not waited for.
    AbandonDownloads();
    journal_.Close();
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
