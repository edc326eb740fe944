#include "core/text.h"

#include <gtest/gtest.h>

#include "tests/support/case_name.h"

namespace lodexa {
namespace {

struct FindCase {
    const char* name;
    std::string text;
    std::string needle;
    int start;
    bool ignoreCase;
    int expected;
};

class TextFindTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(TextFindTest, FindsFirstOccurrenceOnCharacterStarts) {
    const auto& c = GetParam();
    EXPECT_EQ(TextFind(c.text, c.needle, c.start, c.ignoreCase), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextFindTest,
    ::testing::Values(FindCase{"plain", "abcabc", "bc", 1, false, 2},
                      FindCase{"from_start", "abcabc", "bc", 3, false, 5},
                      FindCase{"missing", "abc", "x", 1, false, -1},
                      FindCase{"case_sensitive", "ACME", "acme", 1, false, -1},
                      FindCase{"ignore_case", "xACME", "acme", 1, true, 2},
                      // 醫 is E1 74: its second byte looks like "t" but a match never starts there.
                      FindCase{"no_match_on_second_byte",
                               "\xE1\x74"
                               "t",
                               "t", 1, false, 3},
                      // 酺 (E1 54) and E1 74 differ in the second byte; folding must not join them.
                      FindCase{"second_byte_not_folded", "\xE1\x54", "\xE1\x74", 1, true, -1},
                      // 0x80 is the euro sign, a character of one byte.
                      FindCase{"euro_is_one_byte",
                               "\x80"
                               "Acme",
                               "A", 1, false, 2},
                      FindCase{"chinese",
                               "\xB9\xAB\xCB\xBE"
                               "AB",
                               "\xCB\xBE", 1, false, 3},
                      FindCase{"empty_needle", "abc", "", 1, false, -1},
                      FindCase{"needle_longer", "ab", "abc", 1, false, -1}),
    testing::CaseName());

TEST(TextTest, TrimRemovesAsciiAndFullWidthSpacesOnly) {
    EXPECT_EQ(TextTrim("  a b  "), "a b");
    EXPECT_EQ(TextTrim("\xA1\xA1 x\xA1\xA1"), "x");
    EXPECT_EQ(TextTrim("\tx\r\n"), "\tx\r\n");
    EXPECT_EQ(TextTrim("   "), "");
    // B0 A1 is one character; the lone A1 after it is no full-width space.
    EXPECT_EQ(TextTrim("\xB0\xA1\xA1"), "\xB0\xA1\xA1");
}

TEST(TextTest, CaseChangesSkipDoubleByteCharacters) {
    EXPECT_EQ(AsciiLower("HTTP://\xE1\x54X"), "http://\xE1\x54x");
    EXPECT_EQ(AsciiUpper("post\xE1\x74"), "POST\xE1\x74");
    EXPECT_TRUE(TextEqualsIgnoreCase("ACME Ltd", "acme ltd"));
    EXPECT_FALSE(TextEqualsIgnoreCase("ACME", "ACME Ltd"));
    EXPECT_FALSE(TextEqualsIgnoreCase("\xE1\x54", "\xE1\x74"));
}

TEST(TextTest, ByteTextBecomesTextAtFirstZero) {
    EXPECT_EQ(ToText(std::string("ab\0cd", 5)), "ab");
    EXPECT_EQ(ToText("abc"), "abc");
}

}  // namespace
}  // namespace lodexa
