#include <fontconfig/fontconfig.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <thread>

#include "platform/font_setup.h"

namespace lodexa {
namespace {

// A screen's dots per inch when there is none to ask.
constexpr double kPlainDotsPerInch = 96;

}  // namespace

// Fontconfig makes its configuration once: should Qt ask first, it makes one
// of its own and the slower of the two is dropped.
struct FontSetup::Work {
    std::jthread thread{[] { FcInit(); }};
};

FontSetup::FontSetup() : work_(std::make_unique<Work>()) {}

FontSetup::~FontSetup() = default;

// Asked as Qt asks for the font it draws with: its family and its size in
// pixels on the screen, which the configuration's rules may test.
QFont FontSetup::Hinted(QFont font) {
    if (work_->thread.joinable()) work_->thread.join();
    FcPattern* pattern = FcPatternCreate();
    const QByteArray family = font.family().toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dotsPerInch =
        screen != nullptr ? screen->logicalDotsPerInchY() : kPlainDotsPerInch;
    const double pixels =
        font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dotsPerInch / 72;
    if (pixels > 0) FcPatternAddDouble(pattern, FC_PIXEL_SIZE, pixels);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcBool hinting = FcTrue;
    if (match != nullptr) FcPatternGetBool(match, FC_HINTING, 0, &hinting);
    if (!hinting) font.setHintingPreference(QFont::PreferNoHinting);
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return font;
}

}  // namespace lodexa
