#include "platform/font_setup.h"

#include <gtest/gtest.h>

namespace lodexa {
namespace {

// Qt reads how strongly to hint a font from the system's font configuration,
// not whether to hint it at all: the skin's font is turned to unhinted where
// the configuration has it so, at the size asked for, and left alone elsewhere.
TEST(FontSetupTest, HintsAFontOnlyWhereTheFontConfigurationDoes) {
    FontSetup fonts;
    struct Case {
        const char* family;
        int points;
        QFont::HintingPreference hinting;
    };
    const Case cases[] = {
        // The font's own configuration turns hinting off at every size.
        {"WenQuanYi Micro Hei", 9, QFont::PreferNoHinting},
        {"WenQuanYi Micro Hei", 24, QFont::PreferNoHinting},
        // Hinted, but not below 7.5 points.
        {"DejaVu Sans", 9, QFont::PreferDefaultHinting},
        {"DejaVu Sans", 7, QFont::PreferNoHinting},
    };
    for (const auto& c : cases) {
        const QFont font = fonts.Hinted(QFont(QString::fromLatin1(c.family), c.points));
        EXPECT_EQ(font.hintingPreference(), c.hinting) << c.family << " " << c.points;
        EXPECT_EQ(font.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(font.pointSize(), c.points);
    }
}

}  // namespace
}  // namespace lodexa
