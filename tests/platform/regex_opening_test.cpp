/*
 * Checks that RegexOpening returns the literal text every match of a pattern must begin with, or
 * nothing when no such text is certain. A quantified last character is dropped, so "ab*c" gives
 * "a". A quantified character made of two UTF-16 units is dropped whole, so "x😀+" gives "x". A
 * leading escape, anchor or group gives empty.
 */
#include "platform/regex_opening.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace lodexa {
namespace {

// One row: the test name printed through CaseName, the UTF-16 pattern, and its expected opening.
struct OpeningCase {
    const char* name;
    std::u16string pattern;
    std::u16string opening;
};

class RegexOpeningTest : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(RegexOpeningTest, ReadsTheLiteralTextAMatchBeginsWith) {
    // Compares the whole opening, so an empty expectation also proves nothing was kept.
    EXPECT_EQ(RegexOpening(GetParam().pattern), GetParam().opening);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegexOpeningTest,
    ::testing::Values(
        OpeningCase{"company_block", uR"(<div class="mp4"><b>(.*?)</b>[\s]*?)",
                    uR"(<div class="mp4"><b>)"},
        OpeningCase{"whole_pattern", u"电话：", u"电话："},
        OpeningCase{"quantified_last", u"ab*c", u"a"}, OpeningCase{"optional_last", u"ab?", u"a"},
        OpeningCase{"counted_last", u"ab{2}", u"a"}, OpeningCase{"quantified_pair", u"x😀+", u"x"},
        OpeningCase{"quantified_only", u"a*b", u""}, OpeningCase{"escape_first", u"\\dab", u""},
        OpeningCase{"anchor_first", u"^ab", u""}, OpeningCase{"group_first", u"(?i)ab", u""},
        // A match could begin elsewhere, or a verb could end the whole search.
        OpeningCase{"alternation", u"ab(c|d)", u""}, OpeningCase{"verb", u"ab(*COMMIT)c", u""}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
