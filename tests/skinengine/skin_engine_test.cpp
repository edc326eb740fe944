// The engine as the program uses it: installed from the carried bytes, loaded
// by file name, attached to this test's running application.

#include <gtest/gtest.h>
#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>

#include "app/skin_catalog.h"
#include "app/skin_setup.h"
#include "platform/skin_loader.h"
#include "tests/skinengine/skin_test_files.h"
#include "tests/support/case_name.h"
#include "tests/support/system_files.h"

namespace lodexa {
namespace {

namespace fs = std::filesystem;
using testing::BytesText;
using testing::FolderOf;
using testing::WriteBytes;

// Returns everything after the first "[StyleSheet]\n" line. The engine is expected to install this
// text unchanged as the application style sheet.
std::string StyleSheetOf(const std::string& skin) {
    constexpr std::string_view section = "[StyleSheet]\n";
    return skin.substr(skin.find(section) + section.size());
}

// Colours are compared as "#rrggbb" names, the same form the palette entries use.
std::string ColourName(QPalette::ColorGroup group, QPalette::ColorRole role) {
    return QApplication::palette().color(group, role).name().toStdString();
}

class SkinEngineTest : public ::testing::Test {
protected:
    // Runs once for the suite: it installs the engine into a temporary folder, loads it, and keeps
    // only the attach function. The folder sits in a static unique_ptr, so it outlives every test
    // until TearDownTestSuite resets it.
    static void SetUpTestSuite() {
        libraryFolder_ = std::make_unique<QTemporaryDir>();
        InstallSkinEngine(FolderOf(*libraryFolder_));
        const auto engine = LoadSkinEngine(FolderOf(*libraryFolder_), kSkinEngineFileName,
                                           SkinEngineLibraryBytes());
        ASSERT_NE(engine.attach, nullptr) << engine.error;
        attach_ = engine.attach;
    }
    static void TearDownTestSuite() { libraryFolder_.reset(); }

    // Gives the application skin `number` as start-up does, with the result.
    int Apply(int number) {
        // Starts at -1, so if ApplySkin never invokes the callback the result is neither 0 nor 1.
        int result = -1;
        ApplySkin(number, skinPath_, [&](const char* path, const char* reserved) {
            // Forwards to the real engine, keeps its return value, and still returns it to
            // ApplySkin.
            return result = attach_(path, reserved);
        });
        return result;
    }

    static inline std::unique_ptr<QTemporaryDir> libraryFolder_;
    static inline SkinAttachFunction attach_ = nullptr;
    // skinFolder_ is declared before skinPath_, so it is constructed first and skinPath_ can read
    // its path. Swapping the two declarations would read an unconstructed QTemporaryDir.
    QTemporaryDir skinFolder_;
    std::string skinPath_ = SkinPath(skinFolder_.path().toStdString());
};

TEST_F(SkinEngineTest, EveryNumberGivesEveryControlItsSkin) {
    // A widget made before any skin is applied checks that attaching reaches controls that already
    // exist, not only new ones.
    const QWidget existing;
    for (int number = 0; number <= 60; ++number) {
        SCOPED_TRACE(number);
        ASSERT_EQ(Apply(number), 1);
        QCoreApplication::processEvents();  // palette changes reach widgets as events
        const auto skin = BytesText(SkinFileBytes(number));
        auto entries = testing::PaletteEntries(skin);
        for (const auto& [name, role] : {std::pair{"Window", QPalette::Window},
                                         {"Base", QPalette::Base},
                                         {"Text", QPalette::Text},
                                         {"Button", QPalette::Button},
                                         {"Highlight", QPalette::Highlight}}) {
            // Five roles of the active group must match the skin's entries of the same name.
            EXPECT_EQ(ColourName(QPalette::Active, role), entries[name]) << name;
        }
        EXPECT_EQ(ColourName(QPalette::Disabled, QPalette::Text), entries["Disabled.Text"]);
        EXPECT_EQ(existing.palette().color(QPalette::Window).name().toStdString(),
                  entries["Window"]);
        EXPECT_EQ(qApp->styleSheet().toStdString(), StyleSheetOf(skin));
        // Every skin is expected to set the same font family and a 9-point size.
        EXPECT_EQ(QApplication::font().family(), QStringLiteral("WenQuanYi Micro Hei"));
        EXPECT_EQ(QApplication::font().pointSize(), 9);
    }
}

// The hand-written skin gives Text and Disabled.Text different colours. Only the disabled group
// may show the second colour; the active and inactive groups keep the first.
TEST_F(SkinEngineTest, DisabledEntryColoursDisabledControlsOnly) {
    WriteBytes(skinPath_,
               "LodexaSkin 1\n[Palette]\nText=#102030\nDisabled.Text=#405060\n"
               "[StyleSheet]\nQLineEdit { color: #102030; }\n");
    // Calls the engine directly, bypassing ApplySkin, so the file written just above is attached
    // as it stands.
    ASSERT_EQ(attach_(skinPath_.c_str(), ""), 1);
    EXPECT_EQ(ColourName(QPalette::Active, QPalette::Text), "#102030");
    EXPECT_EQ(ColourName(QPalette::Inactive, QPalette::Text), "#102030");
    EXPECT_EQ(ColourName(QPalette::Disabled, QPalette::Text), "#405060");
    EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QLineEdit { color: #102030; }\n"));
}

// The kind of entry placed at the damaged skin's path.
enum class Entry { File, Missing, Folder, Pipe };

struct DamagedCase {
    const char* name;
    Entry entry;
    std::string content;
};

class DamagedSkinTest : public SkinEngineTest, public ::testing::WithParamInterface<DamagedCase> {};

// A skin that cannot be read whole attaches nothing: the look stays as it was.
TEST_P(DamagedSkinTest, AttachesNothing) {
    // A known skin is applied first, so there is a look to compare against after the refused
    // attach.
    ASSERT_EQ(Apply(kStartupSkinNumber), 1);
    const auto palette = QApplication::palette();
    const auto styleSheet = qApp->styleSheet();

    const auto damaged = FolderOf(skinFolder_) / "damaged.she";
    switch (GetParam().entry) {
        case Entry::File:
            WriteBytes(damaged, GetParam().content);
            break;
        case Entry::Missing:
            break;
        case Entry::Folder:
            fs::create_directory(damaged);
            break;
        case Entry::Pipe:
            if (!testing::MakePipe(damaged)) GTEST_SKIP() << "no pipe can take a file's name here";
            break;
    }
    // 0 is the refusal result. The palette and style sheet must then equal what was saved before
    // the call.
    EXPECT_EQ(attach_(damaged.string().c_str(), ""), 0);
    EXPECT_EQ(QApplication::palette(), palette);
    EXPECT_EQ(qApp->styleSheet(), styleSheet);
}

// A skin file another user left at the shared skin path is not applied.
TEST_F(SkinEngineTest, SkinOwnedByAnotherUserAttachesNothing) {
    // Skin 0's bytes are a valid skin, so a refusal here can only come from the file's owner.
    ASSERT_EQ(Apply(kStartupSkinNumber), 1);
    const auto palette = QApplication::palette();
    const auto foreign = FolderOf(skinFolder_) / "foreign.she";
    WriteBytes(foreign, BytesText(SkinFileBytes(0)));
    // HandToAnotherUser returns false where this user lacks the right, and the test is skipped.
    if (!testing::HandToAnotherUser(foreign)) {
        GTEST_SKIP() << "needs the right to hand a file to another user";
    }
    EXPECT_EQ(attach_(foreign.string().c_str(), ""), 0);
    EXPECT_EQ(QApplication::palette(), palette);
}

// A valid palette and style sheet. Cases that append it differ from a good skin only in the header
// or font line.
const std::string kTail = "[Palette]\nWindow=#000000\n[StyleSheet]\nQWidget { color: #000000; }\n";

// The oversized case puts 2 << 20 spaces inside a style sheet comment, so only its size sets it
// apart. The other cases break one rule each: the header, a colour, a role name, a missing value
// or size, or a cut before [StyleSheet].
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedSkinTest,
    ::testing::Values(
        DamagedCase{"missing", Entry::Missing, ""}, DamagedCase{"folder", Entry::Folder, ""},
        DamagedCase{"pipe", Entry::Pipe, ""}, DamagedCase{"empty", Entry::File, ""},
        DamagedCase{"other_header", Entry::File, "LodexaSkin 2\n" + kTail},
        DamagedCase{"colour_name", Entry::File,
                    "LodexaSkin 1\n[Palette]\nWindow=red\n[StyleSheet]\n"},
        DamagedCase{"colour_not_hex", Entry::File,
                    "LodexaSkin 1\n[Palette]\nWindow=#12345g\n[StyleSheet]\n"},
        DamagedCase{"unknown_role", Entry::File,
                    "LodexaSkin 1\n[Palette]\nWindw=#123456\n[StyleSheet]\n"},
        DamagedCase{"line_without_value", Entry::File,
                    "LodexaSkin 1\n[Palette]\nWindow\n[StyleSheet]\n"},
        DamagedCase{"font_without_size", Entry::File, "LodexaSkin 1\nFont=Sans\n" + kTail},
        DamagedCase{"cut_before_style_sheet", Entry::File,
                    "LodexaSkin 1\n[Palette]\nWindow=#000000\n"},
        DamagedCase{"oversized", Entry::File,
                    "LodexaSkin 1\n" + kTail + "/*" + std::string(2 << 20, ' ') + "*/\n"}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
