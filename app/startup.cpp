#include "app/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>
#include <thread>

#include "app/banner_step.h"
#include "app/main_window.h"
#include "app/qt_user_dialogs.h"
#include "app/skin_catalog.h"
#include "app/skin_setup.h"
#include "export/export_dialog.h"
#include "export/part_files.h"
#include "platform/codepage.h"
#include "platform/file_size_limit.h"
#include "platform/font_setup.h"
#include "platform/gbk.h"
#include "platform/log.h"
#include "platform/private_folder.h"
#include "platform/running_mark.h"
#include "platform/session_bus.h"
#include "platform/skin_loader.h"
#include "platform/utf8_path.h"

namespace lodexa {
namespace {

// Qt's own dialogs and buttons speak Chinese like the rest of the window.
void LoadQtTranslations(QApplication& application) {
    auto* translator = new QTranslator(&application);
    if (translator->load(QStringLiteral("qtbase_zh_CN"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(translator);
    }
}

// ApplySkin(12) with the engine bound when it is first called. False when the
// engine cannot be loaded, which the user is told: the program cannot go on.
bool ApplyStartupSkin(UserDialogs& dialogs, const SkinEngineInstall& install) {
    bool loaded = true;
    ApplySkin(kStartupSkinNumber, SkinPath(), [&](const char* skinPath, const char* reserved) {
        const SkinEngineLoad engine =
            install.problem.empty() ? LoadSkinEngine(PrivateLibraryFolder(), kSkinEngineFileName,
                                                     SkinEngineLibraryBytes())
                                    : SkinEngineLoad{};
        if (engine.attach == nullptr) {
            LogNote(LogRoom::Skin, "the skin engine cannot be loaded: " + engine.error);
            const Text reason =
                install.problem.empty() ? GbkFromUtf8(engine.error) : install.problem;
            dialogs.ShowMessage({Gbk(u"无法加载皮肤引擎 ") + Text(kSkinEngineFileName) +
                                     Gbk(u" 中的入口 ") + kSkinAttachEntryPoint +
                                     Gbk(u"，程序无法运行。\r\n") + reason,
                                 Gbk(u"Lodexa 错误"), MessageIcon::Stop, MessageButtons::Ok});
            loaded = false;
            return -1;
        }
        const int attached = engine.attach(skinPath, reserved);
        LogNote(LogRoom::Skin,
                std::string("skin ") + skinPath + " attached: " + std::to_string(attached));
        return attached;
    });
    return loaded;
}

}  // namespace

int RunLodexa(int argc, char** argv) {
    MarkProgramRunning();
    NeverStartASessionBus();
    TreatFileSizeLimitAsWriteFailure();
    FontSetup fonts;
    // The window's first texts wait for the code page tables otherwise.
    const std::jthread codePages(PrepareCodePages);
    QApplication application(argc, argv);
    // The desktop finds the program's entry and icon by this name (Wayland's
    // app id); on X11 the window's class "lodexa" matches StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.lodexa.Lodexa"));
    LoadQtTranslations(application);
    // The engine and the harvest journal live here: nobody else reads them.
    const std::filesystem::path dataFolder = PrivateDataFolder();
    if (!dataFolder.empty()) MakePrivateFolder(dataFolder);
    const SkinEngineInstall engine = InstallSkinEngine(PrivateLibraryFolder());
    // What a killed export left where the save dialog opens goes at once.
    RemoveStalePartFiles(
        PathFromUtf8(ExportStartFolder(RememberedExportFolder(OpenProgramSettings))));

    QtUserDialogs dialogs;
    SessionSetup setup;
    if (!dataFolder.empty()) setup.journalPath = dataFolder / "journal.sqlite";
    setup.openSettings = OpenProgramSettings;
    SteadyClock clock;
    HarvestSession session(clock, dialogs, setup);

    StartupEnvironment environment;
    bool skinLoaded = true;
    environment.applySkin = [&] {
        skinLoaded = ApplyStartupSkin(dialogs, engine);
        if (!skinLoaded) return false;
        const QFont hinted = fonts.Hinted(QApplication::font());
        if (hinted != QApplication::font()) QApplication::setFont(hinted);
        return true;
    };
    environment.showBanner = [](WorkLane& lane, QLabel* picture) { RunBannerStep(lane, picture); };
    environment.openSettings = OpenProgramSettings;
    environment.askForAttention = [](QWidget* window) { QApplication::alert(window); };
    MainWindow window(session, dialogs, environment);
    window.OnCreated();
    if (!skinLoaded) return EXIT_FAILURE;
    // A refused copy, or a window closed while the banner came in, ends here.
    if (window.IsClosed()) return EXIT_SUCCESS;
    return QApplication::exec();
}

}  // namespace lodexa
