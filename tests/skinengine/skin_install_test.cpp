#include "app/skin_setup.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#ifndef _WIN32
#include <unistd.h>
#endif

#include "app/skin_catalog.h"
#include "platform/codepage.h"
#include "platform/gbk.h"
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

std::span<const unsigned char> Carried() {
    return SkinEngineLibraryBytes();
}

SkinEngineLoad Load(const fs::path& folder) {
    return LoadSkinEngine(folder, kSkinEngineFileName, Carried());
}

TEST(SkinInstallTest, WritesTheEngineIntoANewPrivateFolderThatLoadsIt) {
    QTemporaryDir root;
    const auto folder = FolderOf(root) / "share" / "lodexa" / "lib";
    const SkinEngineInstall install = InstallSkinEngine(folder);

    EXPECT_TRUE(install.problem.empty());
    EXPECT_EQ(install.file, folder / kSkinEngineFileName);
    EXPECT_TRUE(testing::OnlyOwnerMayUse(folder));
    EXPECT_EQ(EntryCount(folder), 1u);  // no temporary file left behind
    EXPECT_TRUE(ReadBytes(folder / kSkinEngineFileName) == BytesText(Carried()));

    const auto engine = Load(folder);
    EXPECT_NE(engine.attach, nullptr) << engine.error;
}

// What may lie under the engine's name when the program starts; each spoils
// the installed engine in `folder`, or says that this system or user cannot.
struct SpoiledCase {
    const char* name;
    std::function<bool(const fs::path& folder, const fs::path& outside)> spoil;
};

bool WriteEngine(const fs::path& file, const std::string& bytes) {
    WriteBytes(file, bytes);
    return true;
}

std::string Genuine() {
    return BytesText(Carried());
}

class SpoiledEngineTest : public ::testing::TestWithParam<SpoiledCase> {};

// A library that is not the program's own copy is never loaded as it is: the
// loader refuses it, and installing writes the carried bytes in its place,
// never through a link.
TEST_P(SpoiledEngineTest, IsRewrittenBeforeItIsLoaded) {
    QTemporaryDir root;
    const auto folder = FolderOf(root) / "lib";
    const auto outside = FolderOf(root) / "outside";
    ASSERT_TRUE(MakePrivateFolder(folder));
    fs::create_directory(outside);
    const auto file = folder / kSkinEngineFileName;
    ASSERT_TRUE(InstallSkinEngine(folder).problem.empty());
    if (!GetParam().spoil(folder, outside)) GTEST_SKIP() << "needs rights this user lacks";
    std::map<fs::path, std::string> outsideBefore;
    for (const auto& entry : fs::directory_iterator(outside))
        outsideBefore[entry.path()] = ReadBytes(entry.path());

    const auto refused = Load(folder);
    EXPECT_EQ(refused.attach, nullptr);
    EXPECT_NE(refused.error.find(kSkinEngineFileName), std::string::npos) << refused.error;

    const SkinEngineInstall install = InstallSkinEngine(folder);
    EXPECT_TRUE(install.problem.empty());
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_TRUE(ReadBytes(file) == Genuine());
    EXPECT_EQ(EntryCount(folder), 1u);
    for (const auto& [path, bytes] : outsideBefore)
        EXPECT_TRUE(ReadBytes(path) == bytes) << path << " changed through the engine's name";
    const auto engine = Load(folder);
    EXPECT_NE(engine.attach, nullptr) << engine.error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpoiledEngineTest,
    ::testing::Values(
        SpoiledCase{"replaced_by_one_byte",
                    [](const fs::path& folder, const fs::path&) {
                        std::string bytes = Genuine();
                        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 1);
                        return WriteEngine(folder / kSkinEngineFileName, bytes);
                    }},
        SpoiledCase{"truncated",
                    [](const fs::path& folder, const fs::path&) {
                        return WriteEngine(folder / kSkinEngineFileName,
                                           Genuine().substr(0, Genuine().size() / 2));
                    }},
        SpoiledCase{"empty",
                    [](const fs::path& folder, const fs::path&) {
                        return WriteEngine(folder / kSkinEngineFileName, "");
                    }},
        SpoiledCase{"missing",
                    [](const fs::path& folder, const fs::path&) {
                        return fs::remove(folder / kSkinEngineFileName);
                    }},
        SpoiledCase{"world_writable",
                    [](const fs::path& folder, const fs::path&) {
                        return testing::LetEverybodyWrite(folder / kSkinEngineFileName);
                    }},
        SpoiledCase{"owned_by_another_user",
                    [](const fs::path& folder, const fs::path&) {
                        return testing::HandToAnotherUser(folder / kSkinEngineFileName);
                    }},
        // A link to a world-writable copy of the genuine bytes elsewhere,
        // given to another user where this user may.
        SpoiledCase{"linked",
                    [](const fs::path& folder, const fs::path& outside) {
                        const auto target = outside / "planted.so";
                        WriteEngine(target, Genuine());
                        fs::permissions(target, fs::perms::all);
                        testing::HandToAnotherUser(target);
                        fs::remove(folder / kSkinEngineFileName);
                        std::error_code error;
                        fs::create_symlink(target, folder / kSkinEngineFileName, error);
                        return !error;
                    }},
        SpoiledCase{"second_name",
                    [](const fs::path& folder, const fs::path& outside) {
                        std::error_code error;
                        fs::create_hard_link(folder / kSkinEngineFileName, outside / "second.so",
                                             error);
                        return !error;
                    }}),
    testing::CaseName());

// What cannot be made right is refused with the file and the reason.
TEST(SkinInstallTest, FolderUnderTheEngineNameIsRefusedByName) {
    QTemporaryDir root;
    const auto folder = FolderOf(root) / "lib";
    ASSERT_TRUE(MakePrivateFolder(folder));
    fs::create_directories(folder / kSkinEngineFileName / "inside");

    const SkinEngineInstall install = InstallSkinEngine(folder);
    EXPECT_NE(install.problem.find(GbkFromUtf8((folder / kSkinEngineFileName).string())),
              std::string::npos)
        << install.problem;
    EXPECT_NE(install.problem.find(Gbk(u"无法写入：")), std::string::npos);
    EXPECT_EQ(Load(folder).attach, nullptr);
}

#ifndef _WIN32
// Installs into `folder` below `home` as another user than root, who may write
// anywhere; ends the process with 0 when the problem names `home` as a folder
// that cannot be written and nothing was made.
[[noreturn]] void InstallBelowAHomeThatCannotBeWritten(const fs::path& home,
                                                       const fs::path& folder) {
    if (::geteuid() == 0 && ::setuid(65534) != 0) std::_Exit(2);
    const SkinEngineInstall install = InstallSkinEngine(folder);
    std::cerr << Utf8FromGbk(install.problem);
    const Text named = Gbk(u"文件夹 ") + GbkFromUtf8(home.string()) + Gbk(u" 不能写入");
    std::_Exit(install.problem.find(named) != std::string::npos && !fs::exists(folder) ? 0 : 1);
}

// A fresh start in a home folder the user cannot write names that folder,
// not the library folder it could not make.
TEST(SkinInstallTest, HomeThatCannotBeWrittenIsNamed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir root;
    const auto home = FolderOf(root) / "home";
    fs::create_directory(home);
    const auto enter = fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(FolderOf(root), fs::perms::owner_all | enter);
    fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec | enter);
    EXPECT_EXIT(
        InstallBelowAHomeThatCannotBeWritten(home, home / ".local" / "share" / "lodexa" / "lib"),
        ::testing::ExitedWithCode(0), "");
    fs::permissions(home, fs::perms::owner_all);
}
#endif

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

    EXPECT_FALSE(InstallSkinEngine(empty).problem.empty());
    EXPECT_FALSE(fs::exists(empty / kSkinEngineFileName));

    // Not even the genuine engine is loaded from there.
    const auto engine = Load(stocked);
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
