#include "platform/regex_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/support/case_name.h"

namespace lodexa {
namespace {

RegexEngine Engine(std::u16string pattern, bool global = true, bool ignoreCase = false) {
    RegexEngine engine;
    engine.SetPattern(std::move(pattern));
    engine.SetGlobal(global);
    engine.SetIgnoreCase(ignoreCase);
    return engine;
}

std::vector<std::u16string> Values(const RegexMatchCollection& matches) {
    std::vector<std::u16string> values;
    for (int i = 0; i < matches.Count(); ++i)
        values.emplace_back(matches.Item(i)->Value());
    return values;
}

TEST(RegexEngineTest, PositionsCountUtf16Units) {
    auto matches = Engine(u"b(c)").Execute(u"😀中bc");
    ASSERT_NE(matches, nullptr);
    ASSERT_EQ(matches->Count(), 1);
    EXPECT_EQ(matches->Item(0)->FirstIndex(), 3);
    EXPECT_EQ(matches->Item(0)->SubMatchIndex(0), 4);
    EXPECT_FALSE(matches->Item(1).has_value());
    EXPECT_FALSE(matches->Item(-1).has_value());
}

// After an empty match the next search starts one character further on, and
// a surrogate pair is never split.
TEST(RegexEngineTest, EmptyMatchesMoveOnByOneCharacter) {
    auto matches = Engine(u"x*").Execute(u"axb");
    ASSERT_NE(matches, nullptr);
    EXPECT_EQ(Values(*matches), (std::vector<std::u16string>{u"", u"x", u"", u""}));
    auto pairs = Engine(u"").Execute(u"😀");
    ASSERT_NE(pairs, nullptr);
    ASSERT_EQ(pairs->Count(), 2);
    EXPECT_EQ(pairs->Item(1)->FirstIndex(), 2);
}

TEST(RegexEngineTest, InvalidPatternGivesNoCollection) {
    EXPECT_EQ(Engine(u"(a").Execute(u"a"), nullptr);
    EXPECT_EQ(Engine(u"a{2,1}").Execute(u"aa"), nullptr);
    EXPECT_FALSE(Engine(u"(a").Replace(u"a", u"b").has_value());
}

// A start position where the pattern backtracks without end is passed over
// at the engine's limit and the matches before and after it stand, whether
// the engine finds the start positions itself or searches for the pattern's
// opening and tries each place alone.
TEST(RegexEngineTest, RunawayStartsArePassedOverAndTheRestIsKept) {
    const std::u16string runaway(40, u'a');
    const auto around = Engine(u"x[bc]|(a+)+[bc]").Execute(u"xb" + runaway + u"dxc");
    ASSERT_NE(around, nullptr);
    EXPECT_EQ(Values(*around), (std::vector<std::u16string>{u"xb", u"xc"}));

    const auto opened = Engine(u"<(a+)+[bc]>").Execute(u"<ab><" + runaway + u"d><ac>");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(Values(*opened), (std::vector<std::u16string>{u"<ab>", u"<ac>"}));

    EXPECT_EQ(Engine(u"(a+)+[bc]").Execute(runaway + u"b")->Count(), 1);
}

// A subject ends once kRegexRunawayTries tries have run into a limit, with
// the matches found by then: a count of tries, so that the same subject gives
// the same matches on any machine, however busy.
TEST(RegexEngineTest, ASubjectEndsAfterItsRunawayTries) {
    auto subject = [](int runaways) {
        std::u16string text = u"<ab>";
        for (int i = 0; i < runaways; ++i)
            text += u"<" + std::u16string(40, u'a') + u"d>";
        return text + u"<ac>";
    };
    const auto within = Engine(u"<(a+)+[bc]>").Execute(subject(kRegexRunawayTries - 1));
    ASSERT_NE(within, nullptr);
    EXPECT_EQ(Values(*within), (std::vector<std::u16string>{u"<ab>", u"<ac>"}));
    const auto beyond = Engine(u"<(a+)+[bc]>").Execute(subject(kRegexRunawayTries));
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(Values(*beyond), (std::vector<std::u16string>{u"<ab>"}));

    const auto endless = Engine(u"(?:(a)|b)*c").Execute(std::u16string(2'000'000, u'a'));
    ASSERT_NE(endless, nullptr);
    EXPECT_EQ(endless->Count(), 0);
}

struct FindCase {
    const char* name;
    std::u16string pattern;
    bool ignoreCase;
    std::u16string subject;
    std::vector<std::u16string> expected;
};

class RegexFindTest : public ::testing::TestWithParam<FindCase> {};

// Where a pattern opens with literal text, only the places it occurs are
// tried: they must give exactly the matches a search of every place gives.
TEST_P(RegexFindTest, FindsEveryMatchOfTheSubject) {
    const auto& c = GetParam();
    const auto matches = Engine(c.pattern, true, c.ignoreCase).Execute(c.subject);
    ASSERT_NE(matches, nullptr);
    EXPECT_EQ(Values(*matches), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegexFindTest,
    ::testing::Values(
        // The opening folds case as the pattern does, beyond ASCII too.
        FindCase{"caseless_opening",
                 u"sup(\\d)",
                 true,
                 u"SUP1 \u017Fup2 sUp3 sp4",
                 {u"SUP1", u"\u017Fup2", u"sUp3"}},
        FindCase{"kelvin_sign", u"k(\\d)", true, u"K1 \u212A2", {u"K1", u"\u212A2"}},
        FindCase{"case_kept", u"sup(\\d)", false, u"SUP1 sup2", {u"sup2"}},
        // Matches never overlap: an opening inside a match is not tried again.
        FindCase{"inside_a_match", u"ab.*?b", false, u"abab ab", {u"abab"}},
        // The quantified last character is no part of the opening.
        FindCase{"quantified_last", u"ab*c", false, u"ac abbc", {u"ac", u"abbc"}},
        FindCase{"pair_opening", u"😀(.)", false, u"x😀y😀", {u"😀y"}},
        // A subject with a lone surrogate is matched as well, around it.
        FindCase{"lone_surrogate",
                 u"b.",
                 false,
                 u"ab\xD800"
                 u"bc",
                 {u"bc"}},
        FindCase{"alternation", u"ab|c", false, u"cab", {u"c", u"ab"}}),
    testing::CaseName());

// One compiled form serves a pattern with given options; other options get their own.
TEST(RegexEngineTest, OptionsAreNeverTakenFromAnotherCompiledForm) {
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Engine(u"abc", true, true).Execute(u"ABC")->Count(), 1);
        EXPECT_EQ(Engine(u"abc", true, false).Execute(u"ABC")->Count(), 0);
        RegexEngine multiline = Engine(u"^b");
        multiline.SetMultiline(true);
        EXPECT_EQ(multiline.Execute(u"a\nb")->Count(), 1);
        EXPECT_EQ(Engine(u"^b").Execute(u"a\nb")->Count(), 0);
    }
}

TEST(RegexEngineTest, EnginesOnSeveralThreadsShareCompiledPatterns) {
    std::vector<std::thread> threads;
    std::vector<int> counts(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&counts, t] {
            for (int round = 0; round < 200; ++round) {
                auto matches = Engine(u"<b>(.*?)</b>").Execute(u"<b>1</b><b>2</b><b>3</b>");
                counts[t] += matches ? matches->Count() : 0;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counts, (std::vector<int>(4, 600)));
}

struct ReplaceCase {
    const char* name;
    std::u16string pattern;
    bool global;
    std::u16string replacement;
    std::u16string expected;
};

class RegexReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(RegexReplaceTest, ReplacesMatchesOfTheSubject) {
    const auto& c = GetParam();
    EXPECT_EQ(Engine(c.pattern, c.global).Replace(u"ab-cd", c.replacement), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegexReplaceTest,
    ::testing::Values(ReplaceCase{"groups", u"(\\w)(\\w)", true, u"$2$1", u"ba-dc"},
                      ReplaceCase{"first_only", u"(\\w)(\\w)", false, u"$2$1", u"ba-cd"},
                      ReplaceCase{"whole_before_after", u"-", true, u"[$&|$`|$']",
                                  u"ab[-|ab|cd]cd"},
                      ReplaceCase{"dollar", u"-", true, u"$$", u"ab$cd"},
                      // Numbers beyond the groups stay text; "$10" with one group is $1 then 0.
                      ReplaceCase{"beyond_groups", u"(-)", true, u"$2$10$", u"ab$2-0$cd"},
                      ReplaceCase{"no_match", u"x", true, u"y", u"ab-cd"}),
    testing::CaseName());

}  // namespace
}  // namespace lodexa
