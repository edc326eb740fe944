#pragma once
// `窗口`, the program's only window: the keyword box, the search and stop
// buttons on one spot, the banner, the company list over the hidden work list,
// the status bar, the link label, the guard's TCP client and server and the
// lists' context menu. It shows a harvest session and forwards the user's
// commands to it; what a harvest does is the session's to decide.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/harvest_lists.h"
#include "core/user_dialogs.h"
#include "platform/instance_sockets.h"
#include "platform/work_lane.h"
#include "session/harvest_session.h"
#include "session/program_settings.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace lodexa {

class PressLabel;
class NotTakenWindow;
class ReportListView;
class StatusBar;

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
    // ApplySkin(12): writes the skin file and attaches it, as the window is
    // made, before its controls. False when the skin engine cannot be loaded:
    // the window then closes in OnCreated, before it is shown.
    std::function<bool()> applySkin;
    // The banner step, last in OnCreated: downloads on `lane` and shows the
    // banner in `picture`.
    std::function<void(WorkLane& lane, QLabel* picture)> showBanner;
    // Where the window's size and place are remembered; nowhere when empty.
    OpenSettings openSettings;
    // Asks the user to look at the window, the way the platform does it (the
    // taskbar entry flashes).
    std::function<void(QWidget* window)> askForAttention;
};

class MainWindow : public QWidget {
public:
    MainWindow(HarvestSession& session, UserDialogs& dialogs, StartupEnvironment environment);
    ~MainWindow() override;

    // The creation handler: skin, working set, caption, guard, banner.
    void OnCreated();
    // True once the window has closed; the program then ends.
    bool IsClosed() const { return closed_; }

    // The list whose menu was opened last, or that an export set; none before.
    std::optional<ListId> MenuSource() const { return menuSource_; }
    const std::vector<std::string>& LocalAddresses() const { return localAddresses_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void BindEvents();
    void BindSession();

    // The lists' menu, opened from `list` at `at` on the screen.
    void OnListRightClicked(ListId list, QPoint at);
    void OnClearSelected();
    // The view the menu was opened from; the company list's before any.
    ReportListView* MenuView() const;
    // "删除所选行" from the company list's menu, or the Delete key there.
    void DeleteSelectedCompanies();
    void OnAboutSelected();
    // "查看未能采集的公司…": the window of the companies not taken, made at
    // its first showing.
    void ShowNotTaken();
    void OnLinkPressed();
    void OnBannerPressed();
    // True when this is the only copy.
    bool SingleInstanceGuard();
    // Shows the window with the size, place and state it had when it closed
    // last, kept on the screen, or at its first size in the middle.
    void ShowWhereItWas();
    void RememberWhereItIs();
    void FitFirstSize();
    void PlaceControls();
    void CreateWorkView();
    // The harvest ended by itself: a window in the background asks to be
    // looked at and says so in its title until it is activated.
    void OnHarvestEnded();

    HarvestSession& session_;
    UserDialogs& dialogs_;
    StartupEnvironment environment_;
    std::optional<ListId> menuSource_;
    std::vector<std::string> localAddresses_;
    bool skinApplied_ = true;
    bool closed_ = false;
    bool closeWithoutAsking_ = false;
    bool placed_ = false;
    // The client area at the window's first outer size.
    QSize firstSize_;
    // The title shown before "采集完成" took its place; none while it has not.
    std::optional<QString> titleBeforeEnd_;

    QLineEdit* keywordBox_ = nullptr;
    StatusBar* statusBar_ = nullptr;
    PressLabel* linkLabel_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QPushButton* stopButton_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* deleteAction_ = nullptr;
    ReportListView* companyView_ = nullptr;
    NotTakenWindow* notTakenWindow_ = nullptr;
    QLabel* keywordLabel_ = nullptr;
    ReportListView* workView_ = nullptr;
    PressLabel* picture_ = nullptr;
    InstanceListener listener_;
    // The banner's download; abandoned when the window goes.
    WorkLane bannerLane_;
};

}  // namespace lodexa
