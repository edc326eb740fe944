/*
 * Checks how FirstWritableFolder chooses among candidate paths. A temporary folder is set up with
 * two real folders, one plain file and some missing names. The first existing folder must win,
 * files and missing paths are passed over, and the last candidate comes back when none can be
 * used. InitialExportFolder must equal ProgramFolder.
 */
#include "platform/export_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_folder.h"
#include "tests/support/case_name.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

struct FolderCase {
    const char* name;
    // Names inside a temporary folder: "a" and "b" are folders, "file" a
    // file, anything else missing.
    std::vector<std::string> candidates;
    std::string chosen;

    // Lets gtest print a case by its name in failure output instead of dumping the struct's bytes.
    friend void PrintTo(const FolderCase& row, std::ostream* out) { *out << row.name; }
};

class FirstWritableFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FirstWritableFolderTest, PassesOverWhatCannotTakeAFile) {
    testing::TempFolder folder;
    std::filesystem::create_directory(folder.File("a"));
    std::filesystem::create_directory(folder.File("b"));
    testing::WriteFile(folder.File("file"), "x");
    std::vector<std::string> candidates;
    // Candidates become full paths inside the temporary folder, so the expected path is built the
    // same way for the comparison to hold.
    for (const std::string& name : GetParam().candidates)
        candidates.push_back(folder.File(name));
    EXPECT_EQ(FirstWritableFolder(candidates), folder.File(GetParam().chosen));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FirstWritableFolderTest,
    ::testing::Values(FolderCase{"FirstWhenWritable", {"a", "b"}, "a"},
                      FolderCase{"MissingFolderPassedOver", {"missing", "b"}, "b"},
                      FolderCase{"FilePassedOver", {"file", "a"}, "a"},
                      FolderCase{"LastWhenNoneIs", {"missing", "gone"}, "gone"}),
    testing::CaseName());

TEST(InitialExportFolderTest, ProgramFolderWhereItIsWritable) {
    EXPECT_EQ(InitialExportFolder(), ProgramFolder());
}

}  // namespace
}  // namespace lodexa
