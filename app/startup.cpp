#include "app/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstdlib>

#include "app/banner_step.h"
#include "app/main_window.h"
#include "app/qt_user_dialogs.h"
#include "app/skin_catalog.h"
#include "app/skin_setup.h"
#include "export/part_files.h"
#include "platform/export_folder.h"
#include "platform/gbk.h"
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

// The engine is bound when it is first called; without it the program cannot go on.
int AttachSkin(UserDialogs& dialogs, const char* skinPath, const char* reserved) {
    const SkinEngineLoad engine = LoadSkinEngine(PrivateLibraryFolder(), kSkinEngineFileName);
    if (engine.attach == nullptr) {
        dialogs.ShowMessage({Gbk(u"无法加载皮肤引擎 ") + Text(kSkinEngineFileName) +
                                 Gbk(u" 中的入口 ") + kSkinAttachEntryPoint +
                                 Gbk(u"，程序无法运行。\r\n") +
                                 FromUtf16(ToUtf16(engine.error, CodePage::Utf8), CodePage::Gbk),
                             Gbk(u"Lodexa 错误"), MessageIcon::Stop, MessageButtons::Ok});
        std::exit(EXIT_FAILURE);
    }
    return engine.attach(skinPath, reserved);
}

}  // namespace

int RunLodexa(int argc, char** argv) {
    QApplication application(argc, argv);
    LoadQtTranslations(application);
    InstallSkinEngine(PrivateLibraryFolder());
    // What a killed export left where the save dialog opens goes at once.
    RemoveStalePartFiles(PathFromUtf8(InitialExportFolder()));

    QtUserDialogs dialogs;
    StartupEnvironment environment;
    environment.applySkin = [&dialogs] {
        ApplySkin(kStartupSkinNumber, SkinPath(),
                  [&dialogs](const char* skinPath, const char* reserved) {
                      return AttachSkin(dialogs, skinPath, reserved);
                  });
    };
    environment.showBanner = [](QLabel* picture) { RunBannerStep(picture); };

    MainWindow window(dialogs, environment);
    window.OnCreated();
    // A refused copy, or a window closed while the banner came in, ends here.
    if (window.IsClosed()) return EXIT_SUCCESS;
    return QApplication::exec();
}

}  // namespace lodexa
