/*
 * Checks the start-up skin step from outside the engine. SkinPath builds the skin file's path in a
 * folder, and ApplySkin writes the bytes the catalog holds for a number to that path, then hands
 * the path to an attach function. Each test passes an AttachRecorder in place of the engine's
 * entry point. It then compares the file on disk with SkinFileBytes and the recorded calls with
 * the expected list. Cases cover a trailing slash, a longer file already present, numbers outside
 * the catalog, and entries planted at the path beforehand.
 */
#include "app/skin_setup.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/skin_catalog.h"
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

// One recorded call. The defaulted == lets EXPECT_EQ compare whole vectors of calls in order.
struct AttachCall {
    std::string skinPath;
    std::string reserved;
    bool operator==(const AttachCall&) const = default;
};

// Stands in for the engine's entry point and records how it was called.
struct AttachRecorder {
    std::vector<AttachCall> calls;
    // The lambda captures this, so the recorder must outlive every call made through the returned
    // function. Each call is appended in order and reports 1.
    SkinAttach Function() {
        return [this](const char* skinPath, const char* reserved) {
            // Both C strings are copied into std::string. The tests expect the second argument to
            // always be an empty string.
            calls.push_back({skinPath, reserved});
            return 1;
        };
    }
};

struct SkinPathCase {
    const char* name;
    const char* tempFolder;
    const char* expected;
};

class SkinPathTest : public ::testing::TestWithParam<SkinPathCase> {};

// Whether or not the folder ends in a slash, exactly one separator comes before "1.she". The root
// case shows that "/" gives "/1.she", not "//1.she".
TEST_P(SkinPathTest, SlashAppendedOnlyWhenMissing) {
    EXPECT_EQ(SkinPath(GetParam().tempFolder), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SkinPathTest,
                         ::testing::Values(SkinPathCase{"without_slash", "/tmp", "/tmp/1.she"},
                                           SkinPathCase{"with_slash", "/tmp/", "/tmp/1.she"},
                                           SkinPathCase{"root", "/", "/1.she"}),
                         testing::CaseName());

// The file is first filled with 100000 bytes. A write that did not truncate would leave a tail
// after the skin and fail the byte-for-byte comparison.
TEST(ApplySkinTest, WritesTheWholeSkinOverALongerFileThenAttachesIt) {
    QTemporaryDir folder;
    const auto path = SkinPath(folder.path().toStdString());
    WriteBytes(path, std::string(100000, 'x'));
    AttachRecorder attach;

    ApplySkin(kStartupSkinNumber, path, attach.Function());

    // Comparing with == inside EXPECT_TRUE reports a mismatch without printing both whole files.
    EXPECT_TRUE(ReadBytes(path) == BytesText(SkinFileBytes(kStartupSkinNumber)));
    EXPECT_EQ(attach.calls, (std::vector<AttachCall>{{path, ""}}));
}

class SkinNumberOutsideTest : public ::testing::TestWithParam<int> {};

// For numbers with no skin, nothing is written: a missing file stays missing and an existing file
// keeps its bytes. The attach function is still called once per ApplySkin.
TEST_P(SkinNumberOutsideTest, WritesNothingButStillAttaches) {
    QTemporaryDir folder;
    const auto path = SkinPath(folder.path().toStdString());
    AttachRecorder attach;

    ApplySkin(GetParam(), path, attach.Function());
    EXPECT_FALSE(fs::exists(path));

    // The second round checks that an unknown number leaves a skin from an earlier start
    // untouched, rather than emptying it.
    WriteBytes(path, "skin of an earlier start");
    ApplySkin(GetParam(), path, attach.Function());
    EXPECT_EQ(ReadBytes(path), "skin of an earlier start");

    EXPECT_EQ(attach.calls, (std::vector<AttachCall>{{path, ""}, {path, ""}}));
}

// -1 and 61 sit just outside the 0 to 60 range the catalog test walks. INT_MIN and INT_MAX are the
// extremes of int.
INSTANTIATE_TEST_SUITE_P(Numbers, SkinNumberOutsideTest,
                         ::testing::Values(-1, 61, INT_MIN, INT_MAX));

// The temporary folder is shared: someone may plant an entry under the skin
// path to make the program overwrite another file or wait forever.
struct PlantedCase {
    const char* name;
    // False when this system cannot plant it.
    std::function<bool(const fs::path& skinPath, const fs::path& victim)> plant;
};

class PlantedSkinPathTest : public ::testing::TestWithParam<PlantedCase> {};

// Each case plants an entry at the skin path before ApplySkin runs. The victim must still read
// "precious", and attach must still be called once with the path.
TEST_P(PlantedSkinPathTest, OtherFilesStayIntactAndTheSkinIsStillAttached) {
    QTemporaryDir folder;
    const auto path = SkinPath(folder.path().toStdString());
    const auto victim = FolderOf(folder) / "victim";
    WriteBytes(victim, "precious");
    // GTEST_SKIP returns from the test body, so nothing below runs when planting fails.
    if (!GetParam().plant(path, victim)) GTEST_SKIP() << "this system has no such entry";
    AttachRecorder attach;

    ApplySkin(kStartupSkinNumber, path, attach.Function());

    EXPECT_EQ(ReadBytes(victim), "precious");
    EXPECT_EQ(attach.calls, (std::vector<AttachCall>{{path, ""}}));
}

// A named pipe at the path would make a plain open for writing wait for a reader. MakePipe reports
// false where it cannot make one, and that case is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedSkinPathTest,
    ::testing::Values(PlantedCase{"symbolic_link",
                                  [](const fs::path& path, const fs::path& victim) {
                                      // The skin path becomes a symbolic link to the victim, so a
                                      // write that follows it would overwrite the victim.
                                      fs::create_symlink(victim, path);
                                      return true;
                                  }},
                      PlantedCase{"hard_link",
                                  [](const fs::path& path, const fs::path& victim) {
                                      // A hard link shares the victim's data. Any write into that
                                      // existing file in place would change the victim too.
                                      fs::create_hard_link(victim, path);
                                      return true;
                                  }},
                      PlantedCase{"pipe", [](const fs::path& path,
                                             const fs::path&) { return testing::MakePipe(path); }}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
