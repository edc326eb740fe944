/*
 * Checks OpenReplacingFile: bytes written go to a separate partial file, and the named target
 * changes only when Commit succeeds. A file dropped without Commit leaves nothing behind. Commit
 * returns an error value that is empty on success, so ASSERT_FALSE(Commit()) asserts that the save
 * worked. The later tests show the commit keeping the old file's mode bits, writing through a
 * symbolic link, taking a UTF-8 name, and reporting a folder that occupies the name.
 */
#include "export/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

TEST(ReplacingFileTest, TargetChangesOnlyOnCommit) {
    TempFolder folder;
    std::string path = folder.File("list.txt");
    WriteFile(path, "old content that is longer");
    auto file = OpenReplacingFile(path);
    file->Write("new");
    // Before Commit the target still holds its old, longer content.
    EXPECT_EQ(ReadFile(path), "old content that is longer");
    ASSERT_FALSE(file->Commit());
    EXPECT_EQ(ReadFile(path), "new");
    // One entry: the partial file is gone and only the target remains.
    EXPECT_EQ(folder.EntryCount(), 1u);
}

TEST(ReplacingFileTest, AbandonedFileLeavesNothingBehind) {
    TempFolder folder;
    // The temporary output file is destroyed at the end of this statement without Commit.
    OpenReplacingFile(folder.File("never.txt"))->Write("partial");
    EXPECT_EQ(folder.EntryCount(), 0u);
}

TEST(ReplacingFileTest, KeepsTheReplacedFilesPermissions) {
    TempFolder folder;
    std::string path = folder.File("private.txt");
    WriteFile(path, "old");
    ::chmod(path.c_str(), 0600);
    auto file = OpenReplacingFile(path);
    file->Write("new");
    ASSERT_FALSE(file->Commit());
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // Masking with 0777 keeps only the permission bits and drops the file type bits.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST(ReplacingFileTest, SavingThroughALinkReplacesTheLinkedFile) {
    TempFolder folder;
    std::string real = folder.File("real.txt");
    std::string link = folder.File("link.txt");
    WriteFile(real, "old");
    std::filesystem::create_symlink(real, link);
    auto file = OpenReplacingFile(link);
    file->Write("new");
    ASSERT_FALSE(file->Commit());
    // The link survives as a link, and the new bytes land in the file it points to.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "new");
}

// The path is UTF-8, as the save dialog gives it; the file takes that name.
TEST(ReplacingFileTest, NameOutsideAsciiIsTheFilesName) {
    TempFolder folder;
    auto file = OpenReplacingFile(folder.Path().string() + "/医疗器械.txt");
    file->Write("new");
    ASSERT_FALSE(file->Commit());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        // u8string gives the name as UTF-8 bytes, which are compared with the UTF-8 literal below.
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    EXPECT_EQ(names, std::vector<std::string>{"医疗器械.txt"});
}

TEST(ReplacingFileTest, FolderInThePlaceOfTheTargetIsReportedAndKept) {
    TempFolder folder;
    std::string path = folder.File("taken");
    std::filesystem::create_directory(path);
    WriteFile(path + "/inside", "x");
    auto file = OpenReplacingFile(path);
    file->Write("new");
    EXPECT_TRUE(file->Commit());
    // Destroying the file lets it remove its partial file, so the count below sees only the
    // folder.
    file.reset();
    EXPECT_EQ(ReadFile(path + "/inside"), "x");
    EXPECT_EQ(folder.EntryCount(), 1u);
}

}  // namespace
}  // namespace lodexa
