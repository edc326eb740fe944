/*
 * Checks Utf8ToGbk, first against a table of UTF-8 inputs and their expected GBK bytes, then
 * against many random byte strings. The table fixes these rules: a character GBK cannot hold
 * becomes one "?", input ends at the first zero byte, and each byte that starts no well-formed
 * sequence is one "?". A truncated or surrogate-encoding sequence is therefore one "?" per byte.
 */
#include "net/utf8_to_gbk.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/case_name.h"

namespace lodexa {
namespace {

struct RecodeCase {
    const char* name;
    std::string utf8;
    std::string gbk;
};

class Utf8ToGbkTest : public ::testing::TestWithParam<RecodeCase> {};

TEST_P(Utf8ToGbkTest, GivesGbkBytes) {
    EXPECT_EQ(Utf8ToGbk(GetParam().utf8), GetParam().gbk);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToGbkTest,
    ::testing::Values(RecodeCase{"chinese", "医疗器械", "\xD2\xBD\xC1\xC6\xC6\xF7\xD0\xB5"},
                      RecodeCase{"ascii", "<li class=\"mp7\">021-5566\r\n\t</li>",
                                 "<li class=\"mp7\">021-5566\r\n\t</li>"},
                      RecodeCase{"label_punctuation", "电话：（）",
                                 "\xB5\xE7\xBB\xB0\xA3\xBA\xA3\xA8\xA3\xA9"},
                      RecodeCase{"outside_gbk",
                                 "a😀b\xE0\xB8\x81"
                                 "c",
                                 "a?b?c"},
                      RecodeCase{"empty", "", ""},
                      RecodeCase{"cut_at_zero", std::string("ab\0\xE5\x8C\xBB", 6), "ab"},
                      // Each byte that starts no well-formed sequence is one "?".
                      RecodeCase{"invalid_bytes",
                                 "a\xFF\xC0\xAF"
                                 "b",
                                 "a???b"},
                      RecodeCase{"truncated_at_end", "\xE5\x8C\xBB\xE5\x8C", "\xD2\xBD??"},
                      RecodeCase{"truncated_before_text",
                                 "\xF0\x9F\x98"
                                 "ab",
                                 "???ab"},
                      RecodeCase{"encoded_surrogate", "\xED\xA0\x80", "???"}),
    testing::CaseName());

// Whatever bytes arrive, the result is a Text no longer than the input (each
// byte gives at most one character's worth) and without a zero byte.
TEST(Utf8ToGbkTest, ArbitraryBytesGiveAText) {
    // The fixed seed 7 makes every run build the same 5000 inputs, so a failure can be repeated.
    std::mt19937 random(7);
    // The pieces mix lone lead bytes, stray continuation bytes, a cut four-byte start and the
    // first two bytes of an encoded surrogate. Joined at random, they give well-formed, truncated
    // and invalid sequences side by side.
    const std::string pieces[] = {"\xE5", "\x8C", "\xBB", "\xF0\x9F", "\xC3",     "\xA9", "\xFF",
                                  "a",    "\r\n", "：",   "😀",        "\xED\xA0", "\x80"};
    for (int round = 0; round < 5000; ++round) {
        std::string input;
        // Each input takes 0 to 11 pieces, so the empty input is covered as well.
        for (std::size_t n = random() % 12; n > 0; --n)
            input += pieces[random() % std::size(pieces)];
        Text output = Utf8ToGbk(input);
        ASSERT_LE(output.size(), input.size());
        ASSERT_EQ(output.find('\0'), Text::npos);
    }
}

}  // namespace
}  // namespace lodexa
