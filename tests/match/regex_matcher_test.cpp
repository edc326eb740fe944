/*
 * Checks RegexMatcher, which takes a GBK pattern and subject, finds the matches and hands out
 * match and group texts with their byte positions, both numbered from 1. Every test turns UTF-16
 * literals into GBK with Gbk, calls Create, then reads MatchCount, SubMatchCount, MatchText and
 * SubMatchText. The rows from Cases all go through one parameterized test, which flattens each
 * match into its groups. The plain tests cover positions, numbers out of range, the quote escape,
 * the state before and after a failed Create, copying and Replace. A matcher that was never
 * created, or whose last Create failed, gives zero counts and empty texts.
 */
#include "match/regex_matcher.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tests/support/case_name.h"

namespace lodexa {
namespace {

// Every pattern, subject and expected text goes through this, so comparisons are made on the same
// GBK bytes the matcher works on rather than on UTF-16.
Text Gbk(std::u16string_view text) {
    return FromUtf16(text, CodePage::Gbk);
}

// The two harvest patterns, as the harvesters give them to Create.
const std::u16string kSearchPattern =
    u"sup-name\"><a href=\"(.*?)\" target=\"_blank\" title=\"(.*?)\"";
// Eight lazy groups in this order: name, contact, phone, mobile, fax, mail target, mail text,
// address. The order matches Fields. Each [\\s]*? takes up the CR, LF and tab runs that
// CompanyBlock writes between blocks.
const std::u16string kCompanyPattern =
    u"<div class=\"mp4\"><b>(.*?)</b><br><br><span "
    u"class=\"mtext\">(.*?)</span><br><br></div>[\\s]*?<div class=\"mp5\">[\\s]*?<ul><li "
    u"class=\"mp6\">电话：</li><li class=\"mp7\">(.*?)</li></ul>[\\s]*?<ul><li "
    u"class=\"mp6\">手机：</li><li class=\"mp7\">(.*?)</li></ul>[\\s]*?<ul><li "
    u"class=\"mp6\">传真：</li><li class=\"mp7\">(.*?)</li></ul>[\\s]*?<ul><li "
    u"class=\"mp6\">邮件：</li><li class=\"mp7\"><a "
    u"href=\"mailto:(.*?)subject=%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%BB%A7%B5%C4%D1%AF%C5%CC\" "
    u"class=\"orange\" target=_blank>(.*?)</a></li></ul>[\\s]*?<ul><li "
    u"class=\"mp6\">地址：</li><li class=\"mp7\">(.*?)</li></ul>[\\s]*?";

// The title goes into both the attribute and the link text, but only the attribute comes right
// after the pattern's literal text. Passing another className checks whether the literal
// "sup-name" part is matched without regard to case.
std::u16string Listing(std::u16string_view href, std::u16string_view title,
                       std::u16string_view className = u"sup-name") {
    return u"<div class=\"" + std::u16string(className) + u"\"><a href=\"" + std::u16string(href) +
           u"\" target=\"_blank\" title=\"" + std::u16string(title) + u"\">" +
           std::u16string(title) + u"</a></div>";
}

// A result page as the site writes it: navigation, then one listing per line.
std::u16string SearchPage(const std::vector<std::u16string>& listings) {
    // The head holds Chinese text and CRLF breaks but no "sup-name", so the search pattern has to
    // skip past it without producing a match.
    std::u16string page =
        u"<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>医疗器械 - 公司搜索</title>"
        u"</head>\r\n<body><div class=\"nav\"><a href=\"/\">首页</a> &gt; 搜索结果</div>\r\n"
        u"<div class=\"sup-list\">\r\n";
    // Each listing goes on its own line. To test two matches on one line, a row joins two Listing
    // results into a single entry.
    for (const auto& listing : listings)
        page += u"  <li>" + listing + u"</li>\r\n";
    return page + u"</div><div class=\"pages\">共 3 页</div></body></html>\r\n";
}

// A complete record that matches kCompanyPattern. mail ends in "?" because the mailto group stops
// only at "subject=", so the captured text keeps that "?".
struct Company {
    std::u16string name = u"上海康达医疗器械有限公司";
    std::u16string contact = u"王先生";
    std::u16string phone = u"021-5566 7788";
    std::u16string mobile = u"13800138000";
    std::u16string fax = u"021-5566 7789";
    std::u16string mail = u"sales@kangda.example?";
    std::u16string mailText = u"sales@kangda.example";
    std::u16string address = u"上海市浦东新区张江路 88 号";
};

// Each item starts with CRLF and two tabs, which the pattern's [\\s]*? accepts. The mail item's
// value is a whole anchor, so it holds two of the pattern's groups.
std::u16string CompanyBlock(const Company& c) {
    auto item = [](std::u16string_view label, std::u16string_view value) {
        return u"\r\n\t\t<ul><li class=\"mp6\">" + std::u16string(label) +
               u"</li><li class=\"mp7\">" + std::u16string(value) + u"</li></ul>";
    };
    return u"<div class=\"mp4\"><b>" + c.name + u"</b><br><br><span class=\"mtext\">" + c.contact +
           u"</span><br><br></div>\r\n\t<div class=\"mp5\">" + item(u"电话：", c.phone) +
           item(u"手机：", c.mobile) + item(u"传真：", c.fax) +
           item(u"邮件：",
                u"<a href=\"mailto:" + c.mail +
                    u"subject=%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%BB%A7%B5%C4%D1%AF%C5%CC"
                    u"\" class=\"orange\" target=_blank>" +
                    c.mailText + u"</a>") +
           item(u"地址：", c.address) + u"\r\n\t</div>\r\n";
}

// The blocks follow one another directly, so for two companies the global search has to find two
// matches in page order.
std::u16string CompanyPage(const std::vector<Company>& companies) {
    std::u16string page =
        u"<html><head><title>公司黄页</title></head><body>\n<div class=\"top\">联系方式</div>\n";
    for (const auto& company : companies)
        page += CompanyBlock(company);
    return page + u"<div class=\"foot\">版权所有</div></body></html>";
}

// Index k here is group k+1 of kCompanyPattern, so this vector is the expected row for one match.
std::vector<std::u16string> Fields(const Company& c) {
    return {c.name, c.contact, c.phone, c.mobile, c.fax, c.mail, c.mailText, c.address};
}

// The defaults are case-insensitive, multi-line and global, which most rows use. WithOptions sets
// all three flags at once.
struct MatchCase {
    const char* name;
    std::u16string pattern;
    std::u16string subject;
    // Per match: its groups, or the whole match for a pattern without groups.
    std::vector<std::vector<std::u16string>> expected;
    bool caseSensitive = false;
    bool multiLine = true;
    bool global = true;
};

// GoogleTest calls this to print a parameter, so a failure shows the row's name instead of its
// bytes.
void PrintTo(const MatchCase& row, std::ostream* out) {
    *out << row.name;
}

MatchCase Row(const char* name, std::u16string pattern, std::u16string subject,
              std::vector<std::vector<std::u16string>> expected) {
    return {name, std::move(pattern), std::move(subject), std::move(expected)};
}

MatchCase WithOptions(MatchCase row, bool caseSensitive, bool multiLine, bool global) {
    row.caseSensitive = caseSensitive;
    row.multiLine = multiLine;
    row.global = global;
    return row;
}

Company WithName(std::u16string name) {
    Company company;
    company.name = std::move(name);
    return company;
}

Company WithContact(std::u16string contact) {
    Company company;
    company.contact = std::move(contact);
    return company;
}

std::vector<MatchCase> Cases() {
    // second differs from the default company only in its name, so in company_twice the two
    // matches can be told apart only by group 1.
    Company second = WithName(u"北京华康医疗设备有限公司");
    // Worked rows: "aa" in "aaaaa" gives two matches, at 0–1 and 2–3, because the search goes on
    // after each match and the fifth "a" is left alone. Dot takes CR but not LF, so "x\ny" blocks
    // the first group. \s takes the six ASCII spaces but not U+00A0 or U+3000. Groups are numbered
    // by their opening parenthesis: 1 is "ab", 2 is "a", 3 is "b", and the optional 4 did not take
    // part and gives "". Without multi-line, ^ and $ hold only at the ends of the subject, so
    // "ab\ncd" has no match.
    return {
        Row("letters_ignore_case", u"acme", u"ACME, Acme.", {{u"ACME"}, {u"Acme"}}),
        WithOptions(Row("case_sensitive", u"acme", u"ACME acme", {{u"acme"}}), true, true, true),
        Row("global_in_order_never_overlapping", u"aa", u"aaaaa", {{u"aa"}, {u"aa"}}),
        WithOptions(Row("first_only", u"a(\\d)", u"a1 a2", {{u"1"}}), false, true, false),
        Row("dot_takes_cr", u"<b>(.*?)</b>", u"<b>x\ry</b>", {{u"x\ry"}}),
        Row("dot_stops_at_lf", u"<b>(.*?)</b>", u"<b>x\ny</b><b>z</b>", {{u"z"}}),
        Row("space_class", u"a\\sb", u"a b|a\tb|a\rb|a\nb|a\fb|a\vb|a\u00A0b|a\u3000b",
            {{u"a b"}, {u"a\tb"}, {u"a\rb"}, {u"a\nb"}, {u"a\fb"}, {u"a\vb"}}),
        Row("lazy", u"<(.*?)>", u"<a><b>", {{u"a"}, {u"b"}}),
        Row("groups_by_opening_parenthesis", u"((a)(b))(c)?", u"ab", {{u"ab", u"a", u"b", u""}}),
        Row("anchors_at_line_ends", u"^(\\w+)$", u"ab\ncd", {{u"ab"}, {u"cd"}}),
        WithOptions(Row("anchors_single_line", u"^(\\w+)$", u"ab\ncd", {}), false, false, true),
        Row("chinese_character_is_one", u"^(.)(.)$", u"医疗", {{u"医", u"疗"}}),
        Row("chinese_in_class", u"[疗医]+", u"x医疗y", {{u"医疗"}}),
        // 醫 is E1 74 in GBK: its second byte is no "t", and 酺 (E1 54) is no
        // other case of it.
        Row("second_byte_is_no_character", u"t", u"醫t", {{u"t"}}),
        Row("second_byte_never_folded", u"醫", u"酺", {}),
        Row("no_match", u"x", u"abc", {}),
        Row("search_page", kSearchPattern,
            SearchPage({Listing(u"http://c.example/a1", u"上海康达医疗器械有限公司"),
                        Listing(u"http://c.example/b2", u"Acme 医疗"),
                        Listing(u"http://c.example/c3", u"")}),
            {{u"http://c.example/a1", u"上海康达医疗器械有限公司"},
             {u"http://c.example/b2", u"Acme 医疗"},
             {u"http://c.example/c3", u""}}),
        Row("search_page_class_in_capitals", kSearchPattern,
            SearchPage({Listing(u"/x", u"大写", u"SUP-NAME")}), {{u"/x", u"大写"}}),
        Row("search_listings_side_by_side", kSearchPattern,
            SearchPage({Listing(u"/1", u"甲") + Listing(u"/2", u"乙")}),
            {{u"/1", u"甲"}, {u"/2", u"乙"}}),
        Row("company_page", kCompanyPattern, CompanyPage({Company{}}), {Fields(Company{})}),
        Row("company_cr_in_field", kCompanyPattern, CompanyPage({WithName(u"康达\r医疗")}),
            {Fields(WithName(u"康达\r医疗"))}),
        Row("company_lf_in_field", kCompanyPattern, CompanyPage({WithContact(u"王\n先生")}), {}),
        Row("company_twice", kCompanyPattern, CompanyPage({Company{}, second}),
            {Fields(Company{}), Fields(second)}),
    };
}

class RegexMatcherCaseTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(RegexMatcherCaseTest, GivesMatchesAndGroupsInOrder) {
    const auto& c = GetParam();
    RegexMatcher matcher;
    // Create reports whether the pattern compiled, not whether anything matched. That is why
    // no_match and anchors_single_line still pass this check.
    ASSERT_TRUE(
        matcher.Create(Gbk(c.pattern), Gbk(c.subject), c.caseSensitive, c.multiLine, c.global));
    std::vector<std::vector<Text>> expected;
    for (const auto& match : c.expected) {
        expected.emplace_back();
        for (const auto& text : match)
            expected.back().push_back(Gbk(text));
    }
    std::vector<std::vector<Text>> actual;
    // Matches are numbered from 1 up to MatchCount, inclusive.
    for (int i = 1; i <= matcher.MatchCount(); ++i) {
        actual.emplace_back();
        // SubMatchCount belongs to the pattern, not to match i. A pattern without groups therefore
        // gives exactly one text per match: the whole match.
        if (matcher.SubMatchCount() == 0) actual.back().push_back(matcher.MatchText(i));
        for (int j = 1; j <= matcher.SubMatchCount(); ++j) {
            actual.back().push_back(matcher.SubMatchText(i, j));
        }
    }
    EXPECT_EQ(actual, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegexMatcherCaseTest, ::testing::ValuesIn(Cases()),
                         testing::CaseName());

TEST(RegexMatcherTest, NumbersOutOfRangeGiveEmptyText) {
    RegexMatcher matcher;
    // The two-argument Create runs with its own default flags. The page holds exactly one company,
    // which gives one match with eight groups.
    ASSERT_TRUE(matcher.Create(Gbk(kCompanyPattern), Gbk(CompanyPage({Company{}}))));
    ASSERT_EQ(matcher.MatchCount(), 1);
    EXPECT_EQ(matcher.SubMatchCount(), 8);
    EXPECT_EQ(matcher.SubMatchText(1, 1), Gbk(Company{}.name));
    // position starts at 0, so reading -1 shows that each call wrote to it.
    int position = 0;
    // Group 9 is past 8 and match 2 is past 1. Group 0 does not give the whole match here. Match 0
    // and match -1 are also out of range.
    for (auto [match, group] : {std::pair{1, 9}, {1, 0}, {2, 1}, {0, 1}, {-1, 1}}) {
        EXPECT_EQ(matcher.SubMatchText(match, group, &position), "") << match << " " << group;
        EXPECT_EQ(position, -1);
    }
    EXPECT_EQ(matcher.MatchText(2, &position), "");
    EXPECT_EQ(position, -1);
    // The position pointer can be left out; this call passes none.
    EXPECT_EQ(matcher.MatchText(0), "");
}

// Positions are byte offsets into the GBK subject: a Chinese character before
// the match counts two, though the engine counts it one. Each position is the
// match's or group's own, even where the same text occurs earlier.
TEST(RegexMatcherTest, PositionsAreByteOffsets) {
    RegexMatcher matcher;
    // Each of the four Chinese characters takes two GBK bytes, and the space after them one, so
    // "x" starts at 8+1 = 9. Then comes a space at 10 and "X" at 11, which the case-insensitive
    // default also finds.
    ASSERT_TRUE(matcher.Create(Gbk(u"x"), Gbk(u"中文中文 x X")));
    ASSERT_EQ(matcher.MatchCount(), 2);
    int position = 0;
    EXPECT_EQ(matcher.MatchText(1, &position), "x");
    EXPECT_EQ(position, 9);
    EXPECT_EQ(matcher.MatchText(2, &position), "X");
    EXPECT_EQ(position, 11);
    // In "中aa", 中 takes bytes 0–1, so the match starts at 2 and group 1, the second "a", at 3.
    // Group 2 belongs to the other branch, which did not take part, so it gives "" and -1.
    ASSERT_TRUE(matcher.Create(Gbk(u"a(a)|(b)"), Gbk(u"中aa")));
    EXPECT_EQ(matcher.MatchText(1, &position), "aa");
    EXPECT_EQ(position, 2);
    EXPECT_EQ(matcher.SubMatchText(1, 1, &position), "a");
    EXPECT_EQ(position, 3);
    EXPECT_EQ(matcher.SubMatchText(1, 2, &position), "");
    EXPECT_EQ(position, -1);
}

TEST(RegexMatcherTest, QuoteEscapeStandsForDoubleQuote) {
    RegexMatcher matcher;
    const Text subject = Gbk(u"title=\"甲\" title=#引号乙#引号");
    // The sixth argument makes the matcher turn each "#引号" into a double quote before compiling,
    // and GetPattern then shows the rewritten pattern. The real quotes in the first title match,
    // so 甲 is found. Without that argument the marker stays literal and matches the second title
    // instead.
    ASSERT_TRUE(matcher.Create(Gbk(u"title=#引号(.*?)#引号"), subject, false, true, true, true));
    EXPECT_EQ(matcher.GetPattern(), "title=\"(.*?)\"");
    ASSERT_EQ(matcher.MatchCount(), 1);
    EXPECT_EQ(matcher.SubMatchText(1, 1), Gbk(u"甲"));
    ASSERT_TRUE(matcher.Create(Gbk(u"title=#引号(.*?)#引号"), subject));
    EXPECT_EQ(matcher.GetPattern(), Gbk(u"title=#引号(.*?)#引号"));
    ASSERT_EQ(matcher.MatchCount(), 1);
    EXPECT_EQ(matcher.SubMatchText(1, 1), Gbk(u"乙"));
}

TEST(RegexMatcherTest, EmptyBeforeCreateAndAfterInvalidPattern) {
    RegexMatcher matcher;
    EXPECT_EQ(matcher.GetPattern(), "");
    EXPECT_EQ(matcher.MatchCount(), 0);
    EXPECT_EQ(matcher.SubMatchCount(), 0);
    EXPECT_EQ(matcher.MatchText(1), "");
    // Replace on a matcher that was never created gives empty text, not the replacement.
    EXPECT_EQ(matcher.Replace("x"), "");

    ASSERT_TRUE(matcher.Create("a", "aaa"));
    // The failed Create throws away the three matches from the earlier one, but GetPattern still
    // returns the pattern that was rejected.
    EXPECT_FALSE(matcher.Create("(a", "aaa"));
    EXPECT_EQ(matcher.GetPattern(), "(a");
    EXPECT_EQ(matcher.MatchCount(), 0);
    EXPECT_EQ(matcher.SubMatchCount(), 0);
    EXPECT_EQ(matcher.MatchText(1), "");
    EXPECT_EQ(matcher.Replace("x"), "");
}

TEST(RegexMatcherTest, CopyKeepsItsMatchesAndSubject) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Create("(\\w)=", "a= b="));
    // The copy keeps its own matches, pattern and subject. Calling Create again on the original
    // leaves the copy unchanged.
    RegexMatcher copy(matcher);
    ASSERT_TRUE(matcher.Create("z", "zzz"));
    EXPECT_EQ(copy.MatchCount(), 2);
    EXPECT_EQ(copy.SubMatchText(2, 1), "b");
    EXPECT_EQ(copy.GetPattern(), "(\\w)=");
    // Each whole match, "a=" and "b=", is replaced by "<" plus group 1 plus ">". The space between
    // them was not matched and stays.
    EXPECT_EQ(copy.Replace("<$1>"), "<a> <b>");
    EXPECT_EQ(matcher.MatchCount(), 3);
}

TEST(RegexMatcherTest, ReplaceLeavesTheSubjectAsItIs) {
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Create(Gbk(u"电话：(\\d+)"), Gbk(u"电话：123 电话：456")));
    // Replace returns new text. The matcher's subject and matches are unchanged, as the MatchText
    // call after it shows.
    EXPECT_EQ(matcher.Replace(Gbk(u"[$1]")), Gbk(u"[123] [456]"));
    EXPECT_EQ(matcher.MatchText(2), Gbk(u"电话：456"));
    ASSERT_TRUE(
        matcher.Create(Gbk(u"电话：(\\d+)"), Gbk(u"电话：123 电话：456"), false, true, false));
    // With global off only the first match exists, so only it is replaced and the rest of the
    // subject comes through as it is.
    EXPECT_EQ(matcher.Replace("-"), Gbk(u"- 电话：456"));
}

}  // namespace
}  // namespace lodexa
