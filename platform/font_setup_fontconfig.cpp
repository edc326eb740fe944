#include <fontconfig/fontconfig.h>

#include <QByteArray>
#include <thread>

#include "platform/font_setup.h"

namespace lodexa {

// Fontconfig makes its configuration once: should Qt ask first, it makes one
// of its own and the slower of the two is dropped.
struct FontSetup::Work {
    std::jthread thread{[] { FcInit(); }};
};

FontSetup::FontSetup() : work_(std::make_unique<Work>()) {}

FontSetup::~FontSetup() = default;

QFont FontSetup::Hinted(QFont font) {
    if (work_->thread.joinable()) work_->thread.join();
    FcPattern* pattern = FcPatternCreate();
    const QByteArray family = font.family().toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
    if (font.pointSizeF() > 0) FcPatternAddDouble(pattern, FC_SIZE, font.pointSizeF());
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
