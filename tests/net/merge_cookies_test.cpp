/*
 * Tests MergeCookies, which rewrites both of its arguments in place. The request cookie text
 * becomes the response cookies, then the earlier cookies whose names the response did not set.
 * Spaces are taken out of both texts. The rows show the ordering, replacement by name, dropping of
 * "deleted" cookies, removal of spaces and the full-width space, duplicates, empty entries and
 * names without values.
 */
#include "net/merge_cookies.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace lodexa {
namespace {

struct MergeCase {
    const char* name;
    std::string cookies;
    std::string cookiesOut;
    std::string merged;
    std::string cookiesOutAfter;
};

class MergeCookiesTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeCookiesTest, RewritesBothTexts) {
    // Both are copies, because the call writes back into each of them.
    Text cookies = GetParam().cookies;
    Text cookiesOut = GetParam().cookiesOut;
    MergeCookies(cookies, cookiesOut);
    EXPECT_EQ(cookies, GetParam().merged);
    EXPECT_EQ(cookiesOut, GetParam().cookiesOutAfter);
}

// For example, "a=1; b=2" merged with "b=9": b=9 goes first, the earlier b is dropped and a stays,
// giving "b=9; a=1". The merged text uses "; " between entries, while cookiesOut keeps its
// separators with the spaces taken out.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeCookiesTest,
    ::testing::Values(
        MergeCase{"response_first_then_kept", "a=1; b=2", "c=3", "c=3; a=1; b=2", "c=3"},
        MergeCase{"response_replaces_same_name", "a=1; b=2", "b=9", "b=9; a=1", "b=9"},
        MergeCase{"deleted_cookie_goes", "a=1; b=2", "b=deleted", "a=1", "b=deleted"},
        MergeCase{"spaces_removed_from_both", " a = 1 ;b=2", "c=3; d=4", "c=3; d=4; a=1; b=2",
                  "c=3;d=4"},
        MergeCase{"full_width_space_removed", "a=\xA1\xA1x", "", "a=x", ""},
        // A1 A1 that straddles two characters is no space.
        MergeCase{"full_width_space_after_double_byte", "a=\xB0\xA1\xA1\xA1", "", "a=\xB0\xA1", ""},
        MergeCase{"exact_repeats_dropped", "", "a=1; a=1", "a=1", "a=1;a=1"},
        MergeCase{"first_of_a_name_wins", "a=1; a=2", "", "a=1", ""},
        MergeCase{"empty_entries_dropped", "a=1;;", ";", "a=1", ";"},
        MergeCase{"name_without_value", "flag; b=2", "flag=1", "flag=1; b=2", "flag=1"},
        MergeCase{"both_empty", "", "", "", ""}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
