// The Windows twin: the C runtime words its errors in English only, Windows
// words its own in the system's languages.

#include <windows.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QString>
#include <cerrno>
#include <future>
#include <string>

#include "platform/system_reason.h"
#include "tests/support/case_name.h"
#include "tests/support/chinese_reason.h"

namespace lodexa {
namespace {

struct ReasonCase {
    const char* name;
    int error;
    std::u16string_view expected;

    friend void PrintTo(const ReasonCase& row, std::ostream* out) { *out << row.name; }
};

std::string Utf8(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

class ChineseReasonTest : public ::testing::TestWithParam<ReasonCase> {
protected:
    // The program loads Qt's Chinese at start; so does this test.
    static void SetUpTestSuite() { chinese = new testing::QtChinese; }
    static void TearDownTestSuite() { delete chinese; }

    static inline testing::QtChinese* chinese = nullptr;
};

TEST_P(ChineseReasonTest, WordsTheCRuntimesReasonThroughQt) {
    EXPECT_EQ(ChineseReason({GetParam().error, std::generic_category()}),
              Utf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Reasons, ChineseReasonTest,
                         ::testing::Values(ReasonCase{"NoSuchFile", ENOENT, u"此文件或目录不存在"},
                                           ReasonCase{"Permission", EACCES, u"权限被拒绝"},
                                           ReasonCase{"NoSpace", ENOSPC, u"设备中已没有剩余空间"},
                                           ReasonCase{"EnglishWhereQtDoesNotTranslate", EISDIR,
                                                      u"Is a directory"}),
                         testing::CaseName());

// A file another program holds is the commonest failure on Windows; its
// reason comes from Windows, in Chinese where Windows has it, and never empty.
TEST(ChineseReasonWindowsTest, WindowsErrorInWindowsOwnWords) {
    const std::string reason = ChineseReason({ERROR_SHARING_VIOLATION, std::system_category()});
    wchar_t expected[512] = {};
    ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     ERROR_SHARING_VIOLATION,
                     MAKELANGID(LANG_CHINESE_SIMPLIFIED, SUBLANG_CHINESE_SIMPLIFIED), expected, 512,
                     nullptr);
    EXPECT_FALSE(reason.empty());
    if (expected[0] != 0) {
        EXPECT_EQ(QString::fromStdString(reason), QString::fromWCharArray(expected).trimmed());
    }
}

TEST(ChineseReasonOtherTest, AnErrorOfItsOwnKeepsItsWords) {
    std::error_code error = std::make_error_code(std::future_errc::broken_promise);
    EXPECT_EQ(ChineseReason(error), error.message());
}

}  // namespace
}  // namespace lodexa
