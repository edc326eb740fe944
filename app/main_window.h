#pragma once
// `窗口`, the program's only window: the keyword box, the search and stop
// buttons on one spot, the banner, the company list over the hidden work list,
// the two-part status bar, the link label, the two harvest timers, the guard's
// TCP client and server, the save dialog and the lists' context menu.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/harvest_journal.h"
#include "app/waiting_commands.h"
#include "core/report_list.h"
#include "core/save_dialog.h"
#include "core/status_texts.h"
#include "core/user_dialogs.h"
#include "export/saved_export.h"
#include "harvest/detail_harvester.h"
#include "harvest/harvest_pace.h"
#include "harvest/page_fetch.h"
#include "harvest/retry_plan.h"
#include "harvest/search_harvester.h"
#include "lodexa/build_settings.h"
#include "net/page_fetcher.h"
#include "platform/instance_sockets.h"

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace lodexa {

class InstanceListener;
class ProbeClient;
class PeriodTimer;
class PressLabel;
class ReportListView;
class StatusBar;
class StepWalker;

// The guard's port: the program's constant is 827514947, of which the socket
// layer uses the low 16 bits.
inline constexpr std::uint16_t kGuardPort = static_cast<std::uint16_t>(827514947 & 0xFFFF);

// What start-up needs from outside the window; tests replace the parts that
// touch the machine.
struct StartupEnvironment {
    std::uint16_t guardPort = kGuardPort;
    // The machine's IPv4 addresses for its host name, at most 10.
    std::function<std::vector<std::string>()> localAddresses = [] {
        return ResolveLocalAddresses(10);
    };
    // ApplySkin(12): writes the skin file and attaches it. False when the skin
    // engine cannot be loaded: the window then closes before it is shown.
    std::function<bool()> applySkin;
    // The banner step, last in OnCreated.
    std::function<void(QLabel* picture)> showBanner;
    // Downloads a directory page; runs on a worker thread.
    PageFetch fetchPage = [](const Text& url) { return FetchPage(url); };
    // Host (and port) of the directory site.
    Text directoryHost = kDirectoryHost;
    // How the walks try a page again that failed.
    RetryPlan retryPlan;
    // The harvest journal's file; nothing is kept when empty.
    std::filesystem::path journalPath;
};

class MainWindow : public QWidget {
public:
    MainWindow(UserDialogs& dialogs, StartupEnvironment environment);
    ~MainWindow() override;

    // The creation handler: skin, working set, caption, guard, banner.
    void OnCreated();
    // True once the window has closed; the program then ends.
    bool IsClosed() const { return closed_; }

    // The number of the result page asked for last.
    std::int32_t PageCounter() const { return searchHarvester_.PageCounter(); }

    ReportList& WorkList() { return workList_; }
    ReportList& CompanyList() { return companyList_; }
    StatusTexts& Status() { return status_; }
    SaveDialog& FileDialog() { return saveDialog_; }
    int MenuSource() const { return menuSource_; }
    const std::vector<std::string>& LocalAddresses() const { return localAddresses_; }
    // The current text of `编辑框1`.
    Text Keyword() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void CreateControls();
    void BindEvents();

    // The handlers, bound to the controls in BindEvents.
    void OnSearchClicked();
    void OnStopClicked();
    // The lists' menu, opened from list `list` at `at` on the screen.
    void OnListRightClicked(int list, QPoint at);
    void OnClearSelected();
    void TextExport();
    void SpreadsheetExport();
    // "导出名录到Excel表(xlsx)": the company list as an .xlsx workbook.
    void WorkbookExport();
    void OnAboutSelected();
    bool OnCanClose();
    void OnLinkPressed();
    void OnBannerPressed();
    // One step of each walk: `时钟2` runs the search, `时钟1` the companies.
    void OnSearchTick();
    void OnDetailTick();

    // Runs a command as the window would between two harvest steps: at once
    // when no step is under way, otherwise once the steps under way have
    // applied, with no new step started meanwhile. A command that waits
    // already is not queued again; the window shows that something waits.
    void BetweenSteps(WindowCommand command, std::function<void()> run);
    void RunWaitingCommands();
    // A busy cursor and a note in the status bar while commands wait.
    void ShowWaiting();
    void EndWaiting();
    void ApplySearchStep(const ResultPage& page);
    void ApplyDetailStep(const CompanyPage& page);
    // Pauses the walk that must try its page again, in `wait` until it does.
    void AfterStep(StepWalker& walker, std::optional<RetryDecision>& wait,
                   const RetryDecision& decision);
    // Both walks have ended their work: the harvest stops by itself.
    void CompleteWhenDone();
    void StopWalks();
    // Shows what the harvest is doing in the status bar's third part.
    void ShowProgress();
    // True when this is the only copy.
    bool SingleInstanceGuard();
    void FitOuterSize();
    // Runs an export command: `save` exports the company list.
    void Export(const std::function<std::optional<SavedExport>()>& save);
    // Tells in the status bar how many companies an export saved, and where.
    void ShowSaved(const std::optional<SavedExport>& saved);

    UserDialogs& dialogs_;
    StartupEnvironment environment_;
    ReportList workList_;
    ReportList companyList_;
    StatusTexts status_;
    SaveDialog saveDialog_;
    int menuSource_ = 0;
    SearchHarvester searchHarvester_;
    DetailHarvester detailHarvester_;
    HarvestJournal journal_;
    std::optional<RetryDecision> searchWait_;
    std::optional<RetryDecision> detailWait_;
    bool completed_ = false;
    HarvestPace pace_;
    WaitingCommands waitingCommands_;
    std::vector<std::string> localAddresses_;
    bool closed_ = false;
    bool askingToClose_ = false;
    bool showingWaiting_ = false;
    bool closeWithoutAsking_ = false;
    bool centred_ = false;

    QLineEdit* keywordBox_ = nullptr;
    StatusBar* statusBar_ = nullptr;
    PressLabel* linkLabel_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    PeriodTimer* searchTimer_ = nullptr;
    PeriodTimer* detailTimer_ = nullptr;
    QTimer* progressTimer_ = nullptr;
    QMenu* menu_ = nullptr;
    ReportListView* companyView_ = nullptr;
    QLabel* keywordLabel_ = nullptr;
    ReportListView* workView_ = nullptr;
    PressLabel* picture_ = nullptr;
    StepWalker* searchWalker_ = nullptr;
    StepWalker* detailWalker_ = nullptr;
    std::unique_ptr<ProbeClient> probe_;
    std::unique_ptr<InstanceListener> listener_;
};

}  // namespace lodexa
