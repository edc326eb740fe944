#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/case_name.h"

namespace lodexa {
namespace {

TEST(CodePageTest, GbkRoundTripsThroughUtf16) {
    const std::string gbk = "\xD2\xBD\xC1\xC6\xC6\xF7\xD0\xB5 AB\xA3\xBA";  // 医疗器械 AB：
    std::u16string units = ToUtf16(gbk, CodePage::Gbk);
    EXPECT_EQ(units, u"医疗器械 AB：");
    EXPECT_EQ(FromUtf16(units, CodePage::Gbk), gbk);
    EXPECT_EQ(FromUtf16(units, CodePage::Utf8), "医疗器械 AB：");
}

// Every double-byte character of the code page decodes to one unit and encodes
// back to its own two bytes.
TEST(CodePageTest, EveryGbkCharacterRoundTrips) {
    int characters = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
            std::u16string units = ToUtf16(pair, CodePage::Gbk);
            ASSERT_EQ(units.size(), 1u) << lead << " " << trail;
            if (units[0] == 0xFFFD) continue;
            ++characters;
            EXPECT_EQ(FromUtf16(units, CodePage::Gbk), pair) << lead << " " << trail;
        }
    }
    EXPECT_GT(characters, 21000);
}

TEST(CodePageTest, CodePage936HasTheEuroSign) {
    EXPECT_EQ(ToUtf16("\x80", CodePage::Gbk), u"€");
    EXPECT_EQ(FromUtf16(u"€", CodePage::Gbk), "\x80");
}

TEST(CodePageTest, UnmappableCharactersBecomeOneQuestionMark) {
    EXPECT_EQ(FromUtf16(u"a😀b", CodePage::Gbk), "a?b");
    EXPECT_EQ(FromUtf16(u"a한b", CodePage::Gbk), "a?b");
    EXPECT_EQ(FromUtf16(u"a\xD800"
                        "b",
                        CodePage::Gbk),
              "a?b");
    EXPECT_EQ(FromUtf16(u"\xD800", CodePage::Gbk), "?");
    EXPECT_EQ(FromUtf16(u"\xDC00\xD800", CodePage::Utf8), "??");
    EXPECT_EQ(FromUtf16(u"a😀", CodePage::Utf8), "a\xF0\x9F\x98\x80");
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u16string units;
    // Byte offset of each unit's character, then the end.
    std::vector<std::size_t> offsets;
};

class GbkDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// Broken GBK still gives one unit per character, and the byte offsets of
// those characters line up with the units.
TEST_P(GbkDecodeTest, GivesOneUnitPerCharacter) {
    const auto& c = GetParam();
    EXPECT_EQ(ToUtf16(c.bytes, CodePage::Gbk), c.units);
    for (std::size_t unit = 0; unit < c.offsets.size(); ++unit) {
        EXPECT_EQ(GbkByteOffset(c.bytes, unit), c.offsets[unit]) << unit;
    }
    EXPECT_EQ(GbkByteOffset(c.bytes, c.offsets.size() + 5), c.bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GbkDecodeTest,
    ::testing::Values(DecodeCase{"mixed", "a\xD6\xD0\x80z", u"a中€z", {0, 1, 3, 4, 5}},
                      DecodeCase{"lone_lead_at_end", "a\xD6", u"a\xFFFD", {0, 1, 2}},
                      // A lead before a byte below 0x40 stands alone; the byte keeps its meaning.
                      DecodeCase{"lead_before_low_byte",
                                 "\xD6"
                                 "1",
                                 u"\xFFFD"
                                 "1",
                                 {0, 1, 2}},
                      // A pair that is no character is one character all the same.
                      DecodeCase{"undefined_pair",
                                 "\xFF"
                                 "Ab",
                                 u"\xFFFD"
                                 "b",
                                 {0, 2, 3}},
                      DecodeCase{"empty", "", u"", {0}}),
    testing::CaseName());

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u16string units;
};

class Utf8DecodeTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8DecodeTest, ReplacesEachByteThatStartsNoWellFormedSequence) {
    EXPECT_EQ(ToUtf16(GetParam().bytes, CodePage::Utf8), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8DecodeTest,
    ::testing::Values(Utf8Case{"well_formed", "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", u"aé中😀"},
                      Utf8Case{"invalid_byte",
                               "a\xFF"
                               "b",
                               u"a\xFFFD"
                               "b"},
                      Utf8Case{"truncated_at_end", "a\xE5\x8C", u"a\xFFFD\xFFFD"},
                      Utf8Case{"truncated_before_ascii",
                               "\xE5\x8C"
                               "b",
                               u"\xFFFD\xFFFD"
                               "b"},
                      Utf8Case{"lone_continuation", "\x80", u"\xFFFD"},
                      Utf8Case{"overlong", "\xC0\xAF\xE0\x80\xAF",
                               u"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD"},
                      Utf8Case{"surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
                      Utf8Case{"beyond_unicode", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
                      Utf8Case{"highest", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
                      Utf8Case{"empty", "", u""}),
    testing::CaseName());

// The matcher's text of a page, made in one pass, is the text the page gives
// on its way through GBK and back: for every character of the BMP, for
// characters beyond it, for malformed bytes, and into a text that held a
// longer page before.
TEST(CodePageTest, OnePassGivesThePageAsGbkGivesIt) {
    std::u16string every;
    for (char32_t code = 1; code < 0x10000; ++code) {
        if (code < 0xD800 || code > 0xDFFF) every.push_back(static_cast<char16_t>(code));
    }
    const std::vector<std::string> pages = {
        FromUtf16(every, CodePage::Utf8),
        "a\xF0\x9F\x98\x80"
        "b\xC0\xAF\xE4\xB8"
        "c\xED\xA0\x80\xFF\xE4\xB8\xAD",
        std::string("\xE4\xB8\xAD\0after the zero", 17),
        "",
    };
    std::u16string text;
    for (const std::string& page : pages) {
        Utf16ThroughGbk(page, text);
        EXPECT_EQ(text, ToUtf16(GbkFromUtf8(page.substr(0, page.find('\0'))), CodePage::Gbk));
    }
}

}  // namespace
}  // namespace lodexa
