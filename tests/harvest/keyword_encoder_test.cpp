#include "harvest/keyword_encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace lodexa {
namespace {

struct EncodeCase {
    const char* name;
    std::string keyword;
    std::string expected;
};

class KeywordEncoderTest : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(KeywordEncoderTest, EncodesTheSearchTerms) {
    EXPECT_EQ(KeywordEncoder(GetParam().keyword), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeywordEncoderTest,
    ::testing::Values(
        // 医疗器械
        EncodeCase{"chinese", "\xD2\xBD\xC1\xC6\xC6\xF7\xD0\xB5",
                   "%E5%8C%BB%E7%96%97%E5%99%A8%E6%A2%B0"},
        EncodeCase{"space_and_hyphen", "a b-c", "a b%2Dc"},
        EncodeCase{"underscore_dot_slash", "x_y.z/1", "x%5Fy%2Ez%2F1"},
        EncodeCase{"tab", "a\tb", "a%09b"},
        EncodeCase{"escape_set", "`~!@#$%^&*()-_=+[{]};:'\\|,<.>/?\"\r\n",
                   "%60%7E%21%40%23%24%25%5E%26%2A%28%29%2D%5F%3D%2B%5B%7B%5D%7D%3B%3A%27%5C%7C"
                   "%2C%3C%2E%3E%2F%3F%22%0D%0A"},
        EncodeCase{"letters_digits_controls_unchanged", "AbZ 09\x01\x0B\x7F", "AbZ 09\x01\x0B\x7F"},
        // 医疗 ABC: the pieces keep their order.
        EncodeCase{"mixed", "\xD2\xBD\xC1\xC6 ABC", "%E5%8C%BB%E7%96%97 ABC"},
        // Full-width colon, U+FF1A.
        EncodeCase{"full_width_punctuation", "\xA3\xBA", "%EF%BC%9A"},
        // A lone high byte at the end is converted on its own; it is no
        // character, so it becomes the replacement character U+FFFD.
        EncodeCase{"lone_high_byte_at_end", "a\xD2", "a%EF%BF%BD"},
        // A high byte always takes the next byte along, and everything the pair
        // gives is escaped: 0x80 is the euro sign, and the "A" it took is escaped too.
        EncodeCase{"high_byte_takes_next_byte",
                   "\x80"
                   "Ab",
                   "%E2%82%AC%41b"},
        EncodeCase{"high_byte_before_space", "\xD2 x", "%EF%BF%BD%20x"},
        EncodeCase{"empty", "", ""}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
