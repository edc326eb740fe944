#include "platform/font_setup.h"

#include <gtest/gtest.h>

namespace lodexa {
namespace {

// Qt reads how strongly to hint a font from the system's font configuration,
// not whether to hint it at all: the skin's font is turned to unhinted where
// the configuration has it so, at the size drawn, and left alone elsewhere.
TEST(FontSetupTest, HintsAFontOnlyWhereTheFontConfigurationDoes) {
    FontSetup fonts;
    struct Case {
        const char* family;
        int pixels;
        QFont::HintingPreference hinting;
    };
    const Case cases[] = {
        // The font's own configuration turns hinting off at every size.
        {"WenQuanYi Micro Hei", 12, QFont::PreferNoHinting},
        {"WenQuanYi Micro Hei", 32, QFont::PreferNoHinting},
        // Hinted, but not below 7.5 pixels.
        {"DejaVu Sans", 12, QFont::PreferDefaultHinting},
        {"DejaVu Sans", 7, QFont::PreferNoHinting},
    };
    for (const auto& c : cases) {
        QFont asked(QString::fromLatin1(c.family));
        asked.setPixelSize(c.pixels);
        const QFont font = fonts.Hinted(asked);
        EXPECT_EQ(font.hintingPreference(), c.hinting) << c.family << " " << c.pixels;
        EXPECT_EQ(font.family(), asked.family());
        EXPECT_EQ(font.pixelSize(), c.pixels);
    }
}

}  // namespace
}  // namespace lodexa
