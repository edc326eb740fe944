#include "platform/codepage.h"

#include <gtest/gtest.h>

namespace lodexa {
namespace {

TEST(CodePageTest, GbkRoundTripsThroughUtf16) {
    const std::string gbk = "\xD2\xBD\xC1\xC6\xC6\xF7\xD0\xB5 AB\xA3\xBA";  // 医疗器械 AB：
    std::u16string units = ToUtf16(gbk, CodePage::Gbk);
    EXPECT_EQ(units, u"医疗器械 AB：");
    EXPECT_EQ(FromUtf16(units, CodePage::Gbk), gbk);
    EXPECT_EQ(FromUtf16(units, CodePage::Utf8), "医疗器械 AB：");
}

TEST(CodePageTest, CodePage936HasTheEuroSign) {
    EXPECT_EQ(ToUtf16("\x80", CodePage::Gbk), u"€");
}

TEST(CodePageTest, UnmappableCharactersBecomeOneQuestionMark) {
    EXPECT_EQ(FromUtf16(u"a😀b", CodePage::Gbk), "a?b");
    EXPECT_EQ(FromUtf16(u"a\xD800"
                        "b",
                        CodePage::Gbk),
              "a?b");
    EXPECT_EQ(FromUtf16(u"\xD800", CodePage::Gbk), "?");
}

TEST(CodePageTest, MalformedUtf8BecomesReplacementAndGoesOn) {
    EXPECT_EQ(ToUtf16("a\xFF"
                      "b",
                      CodePage::Utf8),
              u"a\xFFFD"
              "b");
    EXPECT_EQ(ToUtf16("a\xE5\x8C", CodePage::Utf8), u"a\xFFFD\xFFFD");
    EXPECT_EQ(ToUtf16("", CodePage::Utf8), u"");
}

}  // namespace
}  // namespace lodexa
