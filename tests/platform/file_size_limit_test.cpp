#include "platform/file_size_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

// Writes past a file-size limit of 4 KiB into `file` as the program would;
// ends the process with 0 when the write failed as on a full disk.
[[noreturn]] void WritePastALimit(const std::filesystem::path& file) {
    TreatFileSizeLimitAsWriteFailure();
    const rlimit limit{4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(2);
    std::error_code error;
    WritableFile written = CreateNewFile(file, 0600, error);
    error = written.Write(std::string(16384, 'x'));
    std::_Exit(error == std::errc::file_too_large ? 0 : 1);
}

// Under `ulimit -f` a write past the limit is a failed write the program can
// tell the user about, not the end of the process.
TEST(FileSizeLimitTest, WritePastTheLimitFailsAndTheProcessGoesOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const testing::TempFolder folder;
    EXPECT_EXIT(WritePastALimit(folder.Path() / "big"), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace lodexa
