/*
 * Checks two families of URL splitters against tables of addresses. The page functions are
 * UrlHost, UrlPort and UrlPath, and the banner functions are HostOfUrl, PortOfUrl and PathOfUrl; a
 * parameterized test compares every field of each row. The rows fix the same rules for both
 * families: hosts come back in lower case, a missing port gives 80, and a colon with no digits
 * gives 0. A missing path gives "/". Only the page family knows https and its port 443. The last
 * tests fix how the text helpers TextBetween, ValueAfterColon and LeadingInteger handle missing
 * markers and stray characters.
 */
#include "net/url_parts.h"
#include "net/banner_url.h"
#include "net/text_pieces.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_name.h"

namespace lodexa {
namespace {

struct PageUrlCase {
    const char* name;
    std::string url;
    std::string host;
    std::string hostWithPort;
    int port;
    std::string path;
};

class PageUrlTest : public ::testing::TestWithParam<PageUrlCase> {};

TEST_P(PageUrlTest, SplitsTheAddress) {
    const PageUrlCase& row = GetParam();
    EXPECT_EQ(UrlHost(row.url, false), row.host);
    EXPECT_EQ(UrlHost(row.url, true), row.hostWithPort);
    EXPECT_EQ(UrlPort(row.url), row.port);
    EXPECT_EQ(UrlPath(row.url), row.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageUrlTest,
    ::testing::Values(
        PageUrlCase{"full", "http://Www.Example.COM:8080/Search?Key=AB&p=1", "www.example.com",
                    "www.example.com:8080", 8080, "/Search?Key=AB&p=1"},
        PageUrlCase{"scheme_in_capitals", "HTTP://a.cn/X", "a.cn", "a.cn", 80, "/X"},
        PageUrlCase{"https_default_port", "https://a.cn/x", "a.cn", "a.cn", 443, "/x"},
        PageUrlCase{"https_in_capitals", "HTTPS://A.cn:8443", "a.cn", "a.cn:8443", 8443, "/"},
        PageUrlCase{"no_scheme", "a.cn/p/q.html", "a.cn", "a.cn", 80, "/p/q.html"},
        PageUrlCase{"no_path", "http://a.cn", "a.cn", "a.cn", 80, "/"},
        PageUrlCase{"colon_without_number", "http://a.cn:/x", "a.cn", "a.cn:", 0, "/x"},
        PageUrlCase{"empty", "", "", "", 80, "/"},
        PageUrlCase{"starts_with_slash", "/company/1.html", "", "", 80, "/company/1.html"},
        // A scheme counts only at the start: the query's address is not the host.
        PageUrlCase{"address_in_query", "a.cn/go?to=http://b.cn", "a.cn", "a.cn", 80,
                    "/go?to=http://b.cn"},
        // A host that also occurs inside "http://" still gives its own path.
        PageUrlCase{"host_inside_scheme", "http://tp/Index", "tp", "tp", 80, "/Index"},
        PageUrlCase{"gbk_in_path", "http://a.cn/\xD2\xBD\xC1\xC6", "a.cn", "a.cn", 80,
                    "/\xD2\xBD\xC1\xC6"}),
    testing::CaseName());

// There is no host-with-port column because HostOfUrl takes no flag and always drops the port.
struct BannerUrlCase {
    const char* name;
    std::string url;
    std::string host;
    int port;
    std::string path;
};

class BannerUrlTest : public ::testing::TestWithParam<BannerUrlCase> {};

TEST_P(BannerUrlTest, SplitsTheAddress) {
    const BannerUrlCase& row = GetParam();
    EXPECT_EQ(HostOfUrl(row.url), row.host);
    EXPECT_EQ(PortOfUrl(row.url), row.port);
    EXPECT_EQ(PathOfUrl(row.url), row.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BannerUrlTest,
    ::testing::Values(BannerUrlCase{"full", "http://Ad.Maker.CN:8357/gg/GG.gif?V=2", "ad.maker.cn",
                                    8357, "/gg/GG.gif?V=2"},
                      BannerUrlCase{"scheme_in_capitals", "HTTP://a.cn/gg/gg.gif", "a.cn", 80,
                                    "/gg/gg.gif"},
                      BannerUrlCase{"no_scheme", "A.cn:81/x", "a.cn", 81, "/x"},
                      BannerUrlCase{"no_path", "http://a.cn:82", "a.cn", 82, "/"},
                      BannerUrlCase{"colon_without_number", "http://a.cn:/x", "a.cn", 0, "/x"},
                      // The banner knows no https: the scheme is taken for the host, so the
                      // download goes nowhere.
                      BannerUrlCase{"https_not_known", "https://a.cn/x", "https", 0, "//a.cn/x"},
                      BannerUrlCase{"host_inside_scheme", "http://h/gg.gif", "h", 80, "/gg.gif"},
                      BannerUrlCase{"empty", "", "", 80, "/"}),
    testing::CaseName());

// The search for the right marker starts after the first left marker, so "]x[" finds no closing
// "]" and gives "". A missing marker on either side also gives "".
TEST(TextPiecesTest, TextBetweenTakesTheFirstLeftAndTheNextRight) {
    EXPECT_EQ(TextBetween("a[1]b[2]", "[", "]"), "1");
    // Only the markers are removed, so the space after the colon stays in the result.
    EXPECT_EQ(TextBetween("Set-Cookie: a=1; b", "Set-Cookie:", ";"), " a=1");
    EXPECT_EQ(TextBetween("]x[", "[", "]"), "");
    EXPECT_EQ(TextBetween("[open", "[", "]"), "");
    EXPECT_EQ(TextBetween("none", "[", "]"), "");
}

// Leading blanks after the first colon are trimmed, and so is the two-byte pair before "value".
// Trailing spaces go, but the trailing tab in the second case stays.
TEST(TextPiecesTest, ValueAfterColonIsTrimmedAfterTheFirstColon) {
    EXPECT_EQ(ValueAfterColon("Location:  http://a.cn:81/x "), "http://a.cn:81/x");
    EXPECT_EQ(ValueAfterColon("Name:\xA1\xA1value\t"), "value\t");
    EXPECT_EQ(ValueAfterColon("no colon"), "");
}

// Leading spaces are skipped and reading stops at the first non-digit. No digits gives 0, and a
// value past the int range is clamped to 2147483647.
TEST(TextPiecesTest, LeadingIntegerReadsTheDigitsAtTheStart) {
    EXPECT_EQ(LeadingInteger("8080"), 8080);
    EXPECT_EQ(LeadingInteger(" 81x"), 81);
    EXPECT_EQ(LeadingInteger(""), 0);
    EXPECT_EQ(LeadingInteger("x1"), 0);
    EXPECT_EQ(LeadingInteger("99999999999999"), 2147483647);
}

}  // namespace
}  // namespace lodexa
