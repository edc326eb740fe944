#include "app/skin_setup.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <filesystem>
#include <functional>
#include <string>

#include "app/skin_catalog.h"
#include "platform/private_folder.h"
#include "platform/skin_loader.h"
#include "tests/skinengine/skin_test_files.h"
#include "tests/support/case_name.h"
#include "tests/support/system_files.h"

namespace lodexa {
namespace {

namespace fs = std::filesystem;
using testing::BytesText;
using testing::FolderOf;
using testing::ReadBytes;
using testing::WriteBytes;

std::size_t EntryCount(const fs::path& folder) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(SkinInstallTest, WritesTheEngineIntoANewPrivateFolderThatLoadsIt) {
    QTemporaryDir root;
    const auto folder = FolderOf(root) / "share" / "lodexa" / "lib";
    InstallSkinEngine(folder);

    EXPECT_TRUE(testing::OnlyOwnerMayUse(folder));
    EXPECT_EQ(EntryCount(folder), 1u);  // no temporary file left behind
    EXPECT_TRUE(ReadBytes(folder / kSkinEngineFileName) == BytesText(SkinEngineLibraryBytes()));

    const auto engine = LoadSkinEngine(folder, kSkinEngineFileName);
    EXPECT_NE(engine.attach, nullptr) << engine.error;
}

TEST(SkinInstallTest, FilePresentStaysUntouchedWhateverItHolds) {
    for (const std::string present : {"not a library", "",
                                      "\x7f"
                                      "ELF"}) {
        QTemporaryDir folder;
        const auto engine = FolderOf(folder) / kSkinEngineFileName;
        WriteBytes(engine, present);
        InstallSkinEngine(FolderOf(folder));
        EXPECT_EQ(ReadBytes(engine), present);
        EXPECT_EQ(EntryCount(FolderOf(folder)), 1u);
    }
}

TEST(SkinInstallTest, LoaderNamesTheLibraryWhenItCannotLoad) {
    QTemporaryDir folder;
    auto engine = LoadSkinEngine(FolderOf(folder), kSkinEngineFileName);
    EXPECT_EQ(engine.attach, nullptr);
    EXPECT_NE(engine.error.find(kSkinEngineFileName), std::string::npos) << engine.error;

    WriteBytes(FolderOf(folder) / kSkinEngineFileName, "not a library");
    engine = LoadSkinEngine(FolderOf(folder), kSkinEngineFileName);
    EXPECT_EQ(engine.attach, nullptr);
    EXPECT_NE(engine.error.find(kSkinEngineFileName), std::string::npos) << engine.error;
}

// Folders a library must not be installed into nor loaded from: someone else
// could put one there.
struct UnsafeFolderCase {
    const char* name;
    // Makes the private `folder` unsafe; false when this system cannot.
    std::function<bool(const fs::path& folder)> spoil;
};

class UnsafeFolderTest : public ::testing::TestWithParam<UnsafeFolderCase> {};

TEST_P(UnsafeFolderTest, NothingIsInstalledAndNothingLoaded) {
    QTemporaryDir root;
    const auto empty = FolderOf(root) / "empty";
    const auto stocked = FolderOf(root) / "stocked";
    for (const auto& folder : {empty, stocked})
        ASSERT_TRUE(MakePrivateFolder(folder));
    WriteBytes(stocked / kSkinEngineFileName, BytesText(SkinEngineLibraryBytes()));
    if (!GetParam().spoil(empty) || !GetParam().spoil(stocked))
        GTEST_SKIP() << "needs rights this user lacks";

    InstallSkinEngine(empty);
    EXPECT_FALSE(fs::exists(empty / kSkinEngineFileName));

    // Not even the genuine engine is loaded from there.
    const auto engine = LoadSkinEngine(stocked, kSkinEngineFileName);
    EXPECT_EQ(engine.attach, nullptr);
    EXPECT_FALSE(engine.error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnsafeFolderTest,
    ::testing::Values(UnsafeFolderCase{"world_writable", testing::LetEverybodyWrite},
                      UnsafeFolderCase{"group_writable", testing::LetGroupWrite},
                      UnsafeFolderCase{"owned_by_another_user", testing::HandToAnotherUser},
                      UnsafeFolderCase{"symbolic_link",
                                       [](const fs::path& folder) {
                                           auto real = folder;
                                           real += ".real";
                                           fs::rename(folder, real);
                                           fs::create_directory_symlink(real, folder);
                                           return true;
                                       }}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
