// Pages are read as a browser reads them: a value or a title written over two
// lines is one value, a zero byte or a stray broken character does not hide
// the company, and every complete block is found on a page of any length with
// work in proportion to it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "harvest/detail_harvester.h"
#include "harvest/harvest_patterns.h"
#include "harvest/search_harvester.h"
#include "match/page_matcher.h"
#include "platform/codepage.h"
#include "platform/regex_engine.h"
#include "tests/support/case_name.h"
#include "tests/support/hostile_page.h"

namespace lodexa {
namespace {

using namespace std::string_literals;

// A company block in the site's markup, as its page holds it (UTF-8).
std::string Block(const std::string& name, const std::string& telephone = "0571-88888888",
                  const std::string& address = "杭州市", bool withAddress = true) {
    auto item = [](const char* label, const std::string& value) {
        return "<ul><li class=\"mp6\">"s + label + "</li><li class=\"mp7\">" + value + "</li></ul>";
    };
    return "<div class=\"mp4\"><b>" + name +
           "</b><br><br><span class=\"mtext\">王先生</span><br><br></div>\r\n<div class=\"mp5\">" +
           item("电话：", telephone) + item("手机：", "13800000000") + item("传真：", "") +
           item("邮件：",
                "<a href=\"mailto:sales@ruikang.test?subject=%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%"
                "BB%A7%B5%C4%D1%AF%C5%CC\" class=\"orange\" target=_blank>sales@ruikang.test</a>") +
           (withAddress ? item("地址：", address) : "") + "\r\n";
}

// What the page of `body` gives, read as the company walk reads it.
std::vector<Company> CompaniesOf(const std::string& body) {
    const CompanyPage page = ReadCompanyPage(
        [&](const Text&) {
            PageDownload download;
            download.status = 200;
            download.body = body;
            return download;
        },
        "http://d.test/company/1.html");
    EXPECT_EQ(page.download.failure, DownloadFailure::None) << page.download.reason;
    return page.companies;
}

struct PageCase {
    const char* name;
    std::string body;
    // Each company's name, telephone and address, in UTF-8.
    std::vector<std::vector<std::string>> companies;
};

class CompanyPageReadingTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(CompanyPageReadingTest, FindsWhatABrowserShows) {
    const std::vector<Company> companies = CompaniesOf(GetParam().body);
    ASSERT_EQ(companies.size(), GetParam().companies.size());
    for (std::size_t i = 0; i < companies.size(); ++i) {
        const std::vector<std::string>& wanted = GetParam().companies[i];
        EXPECT_EQ(companies[i].name, GbkFromUtf8(wanted[0]));
        EXPECT_EQ(companies[i].telephone, GbkFromUtf8(wanted[1]));
        EXPECT_EQ(companies[i].address, GbkFromUtf8(wanted[2]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CompanyPageReadingTest,
    ::testing::Values(PageCase{"plain", Block("甲公司"), {{"甲公司", "0571-88888888", "杭州市"}}},
                      PageCase{"telephone_over_two_lines_lf",
                               Block("甲公司", "0571-1\n0571-2"),
                               {{"甲公司", "0571-1 0571-2", "杭州市"}}},
                      PageCase{"telephone_over_two_lines_crlf",
                               Block("甲公司", "0571-1\r\n0571-2"),
                               {{"甲公司", "0571-1 0571-2", "杭州市"}}},
                      PageCase{"telephone_over_two_indented_lines",
                               Block("甲公司", "\r\n\t\t0571-1  \n\n        0571-2\n"),
                               {{"甲公司", " 0571-1 0571-2 ", "杭州市"}}},
                      PageCase{"address_over_two_lines_cr",
                               Block("甲公司", "0571-1", "杭州市\r西湖区"),
                               {{"甲公司", "0571-1", "杭州市 西湖区"}}},
                      PageCase{"name_over_three_lines",
                               Block("杭州\n瑞康\r\n医疗"),
                               {{"杭州 瑞康 医疗", "0571-88888888", "杭州市"}}},
                      PageCase{"zero_byte_before_the_block",
                               "<html>\0<body>"s + Block("甲公司") + "</body>",
                               {{"甲公司", "0571-88888888", "杭州市"}}},
                      PageCase{"zero_byte_inside_a_value",
                               Block("甲公司", "0571-\0"s + "1"),
                               {{"甲公司", "0571-1", "杭州市"}}},
                      PageCase{"stray_broken_characters_between_blocks",
                               "\xFF\xFE<p>\xC3</p>" + Block("甲公司") + "\x80" + Block("乙公司"),
                               {{"甲公司", "0571-88888888", "杭州市"},
                                {"乙公司", "0571-88888888", "杭州市"}}},
                      PageCase{"block_missing_its_address_before_a_whole_one",
                               Block("甲公司", "0571-1", "", false) + Block("乙公司"),
                               {{"乙公司", "0571-88888888", "杭州市"}}}),
    testing::CaseName());

// A listing's title written over two lines is one title.
TEST(ResultPageReadingTest, TitleOverTwoLinesIsOneTitle) {
    const ResultPage page = ReadResultPage(
        [](const Text&) {
            PageDownload download;
            download.status = 200;
            download.body =
                "<div class=\"sup-name\"><a href=\"http://d.test/company/1.html\" "
                "target=\"_blank\" title=\"杭州瑞康\r\n医疗器械\">";
            return download;
        },
        "http://d.test/search");
    ASSERT_EQ(page.listings.size(), 1u);
    EXPECT_EQ(page.listings[0].title, GbkFromUtf8("杭州瑞康 医疗器械"));
    EXPECT_EQ(page.listings[0].address, "http://d.test/company/1.html");
}

class NearBlocksTest : public ::testing::TestWithParam<int> {};

// However many near-blocks a line holds, the whole block at the end of a
// 10 MB page is found, and a page twice as long costs about twice the work.
TEST_P(NearBlocksTest, TheLastCompanyIsFoundWithWorkInProportionToThePage) {
    const std::vector<Company> companies =
        CompaniesOf(testing::NearBlocksPage(10 << 20, GetParam()));
    ASSERT_EQ(companies.size(), 1u);
    EXPECT_EQ(companies[0].name, GbkFromUtf8(testing::kHostileLastCompany));

    std::uint64_t shorter = 0;
    std::uint64_t longer = 0;
    const std::string page = testing::NearBlocksPage(1 << 20, GetParam());
    ASSERT_EQ(MatchPage(CompanyPagePattern(), page, {1}, &shorter).size(), 1u);
    ASSERT_EQ(
        MatchPage(CompanyPagePattern(), testing::NearBlocksPage(2 << 20, GetParam()), {1}, &longer)
            .size(),
        1u);
    EXPECT_GT(longer, shorter);
    EXPECT_LE(static_cast<double>(longer), 2.1 * static_cast<double>(shorter));
    // Each try is allowed work for its own block alone: a few steps a unit of
    // the page, however many blocks it holds (a block opens with 20 units).
    const std::uint64_t perUnit = kRegexBlockStepsPerUnit + kRegexBlockBaseSteps / 20;
    EXPECT_LE(shorter, perUnit * page.size());
}

INSTANTIATE_TEST_SUITE_P(PerLine, NearBlocksTest, ::testing::Values(11, 13, 20, 50));

}  // namespace
}  // namespace lodexa
