/*
 * Checks that ChineseReason words an error code's reason in Chinese, returned as UTF-8. Qt's
 * Chinese is loaded once for the suite. Each case sets or clears LANGUAGE before it runs and
 * restores it afterwards. An error from a category of its own keeps its own message.
 */
#include "platform/system_reason.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <cerrno>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>

#include "tests/support/case_name.h"
#include "tests/support/chinese_reason.h"

namespace lodexa {
namespace {

// One row: a generic-category error number, the LANGUAGE to set, and the expected reason in
// UTF-16.
struct ReasonCase {
    const char* name;
    int error;
    // LANGUAGE while the reason is worded; none when unset.
    const char* language;
    std::u16string_view expected;

    // Lets gtest show the case name in failure output instead of the row's raw bytes.
    friend void PrintTo(const ReasonCase& row, std::ostream* out) { *out << row.name; }
};

class ChineseReasonTest : public ::testing::TestWithParam<ReasonCase> {
protected:
    // The program loads Qt's Chinese at start; so does this test.
    static void SetUpTestSuite() { chinese = new testing::QtChinese; }
    static void TearDownTestSuite() { delete chinese; }

    // gtest builds a fresh fixture for each case, so saved is empty unless LANGUAGE was set
    // beforehand; TearDown then puts back the old value or unsets it.
    void SetUp() override {
        if (const char* language = std::getenv("LANGUAGE")) saved = language;
        if (GetParam().language != nullptr) {
            ::setenv("LANGUAGE", GetParam().language, 1);
        } else {
            ::unsetenv("LANGUAGE");
        }
    }
    void TearDown() override {
        if (saved) {
            ::setenv("LANGUAGE", saved->c_str(), 1);
        } else {
            ::unsetenv("LANGUAGE");
        }
    }

    static inline testing::QtChinese* chinese = nullptr;
    std::optional<std::string> saved;
};

TEST_P(ChineseReasonTest, WordsTheSystemsReason) {
    // Converts the UTF-16 expectation to UTF-8 through Qt, so it compares byte for byte with
    // ChineseReason's std::string.
    std::string expected = QString::fromUtf16(GetParam().expected.data(),
                                              static_cast<qsizetype>(GetParam().expected.size()))
                               .toStdString();
    EXPECT_EQ(ChineseReason({GetParam().error, std::generic_category()}), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, ChineseReasonTest,
    ::testing::Values(
        ReasonCase{"NoSuchFileFromTheCLibrary", ENOENT, nullptr, u"没有那个文件或目录"},
        ReasonCase{"PermissionFromTheCLibrary", EACCES, nullptr, u"权限不够"},
        ReasonCase{"ReadOnlyFromTheCLibrary", EROFS, nullptr, u"只读文件系统"},
        // The C library keeps a message once it has looked it up, whatever
        // LANGUAGE says later: these errors are worded nowhere else here.
        ReasonCase{"NoSpaceFromQtWhenLanguageIsEnglish", ENOSPC, "en", u"设备中已没有剩余空间"},
        ReasonCase{"EnglishWhereNeitherTranslates", EISDIR, "en", u"Is a directory"}),
    testing::CaseName());

// A future_errc code is neither generic nor system, so its message must come back exactly as
// error.message() gives it.
TEST(ChineseReasonOtherTest, AnErrorOfItsOwnKeepsItsWords) {
    std::error_code error = std::make_error_code(std::future_errc::broken_promise);
    EXPECT_EQ(ChineseReason(error), error.message());
}

}  // namespace
}  // namespace lodexa
