// The engine's one entry point: gives every window and control of the running
// application the look of a skin file.

#include <QApplication>
#include <QByteArray>
#include <QStyle>
#include <QStyleFactory>

#include <memory>

#include "skinengine/skin_file.h"
#include "skinengine/skin_read.h"

// Returns 1 when the skin was applied, 0 when there is no application or the
// file is missing, unreadable or damaged; then the look stays as it was. The
// second argument is reserved.
extern "C" LODEXA_SKIN_EXPORT int SkinH_AttachEx(const char* skinPath, const char* /*reserved*/) {
    auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (skinPath == nullptr || application == nullptr) return 0;
    const auto bytes = lodexa::ReadSkinFile(skinPath);
    if (!bytes) return 0;
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    if (!fusion) return 0;
    const auto skin = lodexa::ParseSkin(*bytes, fusion->standardPalette());
    if (!skin) return 0;

    // The style first: switching styles resets the palette.
    QApplication::setStyle(fusion.release());
    QApplication::setPalette(skin->palette);
    if (skin->font) QApplication::setFont(*skin->font);
    application->setStyleSheet(skin->styleSheet);
    return 1;
}
