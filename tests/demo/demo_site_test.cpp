/*
 * Starts the demo directory site on a local port and checks through an HTTP client what a
 * harvester would see: search pages, company pages, the banner image, fixed paths and the log of
 * requests. Each test gets a fresh started DemoSite from the fixture's SetUp and a client bound to
 * its port. Pages are read with ScanListings and ScanCompanyBlock, which follow the harvesters'
 * patterns, and the results are compared with the site's own Directory data. Parameterised suites
 * cover keywords, page numbers, company ids and paths, and each case is named through CaseName.
 */
#include "demo/demo_site.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "demo/ascii_case.h"
#include "demo/rough_edges.h"
#include "tests/demo/page_scan.h"
#include "tests/support/case_name.h"

namespace lodexa::demo {
namespace {

using lodexa::testing::Listing;
using lodexa::testing::ScanCompanyBlock;
using lodexa::testing::ScanListings;

constexpr char kDefaultKeyword[] = "%E5%8C%BB%E7%96%97%E5%99%A8%E6%A2%B0";  // 医疗器械

// Terms and page go into the target verbatim, so callers pass percent-encoded terms. An empty page
// gives "&p=" with no value, which the "missing" page-number case relies on.
std::string SearchTarget(std::string_view terms, std::string_view page) {
    return "/search/index.php?_d=company&_a=company_s_search&f=search&terms=" + std::string(terms) +
           "&p=" + std::string(page);
}

// Occurrences of the listing opening in any letter case, as the program's
// case-insensitive pattern would find them.
std::size_t ListingOpenings(const std::string& page) {
    // Searching a lowered copy for the lower-case opening is what lets an opening in any letter
    // case count.
    const std::string lower = Utf8AsciiLower(page);
    std::size_t count = 0;
    // Each search restarts one byte past the last hit, so every start position is counted once.
    for (std::size_t at = lower.find("sup-name\"><a href=\""); at != std::string::npos;
         at = lower.find("sup-name\"><a href=\"", at + 1)) {
        ++count;
    }
    return count;
}

// Reads the digits after the last slash, and stoi stops at the first non-digit. For example,
// ".../company/12.html" gives 12.
int IdOfAddress(const std::string& address) {
    const std::size_t slash = address.rfind('/');
    return std::stoi(address.substr(slash + 1));
}

// Gives each test its own started site with a client on the port that site reports, so no state
// carries over between tests.
class DemoSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The ASSERT ends the test inside SetUp, so no client is made for a site that failed to
        // start.
        ASSERT_TRUE(site_.Start());
        client_ = std::make_unique<httplib::Client>("127.0.0.1", site_.Port());
    }

    // The body of a 200 answer; fails the test on any other.
    std::string Page(const std::string& target, const httplib::Headers& headers = {}) {
        httplib::Result result = client_->Get(target, headers);
        // A failed connection yields an empty result rather than an answer with a status.
        if (!result) {
            ADD_FAILURE() << target << ": no answer";
            // The empty body lets the caller's own checks run and fail on their own terms.
            return {};
        }
        // This is EXPECT, not ASSERT, so the body of a wrong-status answer is still returned and
        // checked.
        EXPECT_EQ(result->status, 200) << target;
        return result->body;
    }

    // Listing links follow the request's Host header (see the escaping test), so with the client's
    // default host they begin with this origin.
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(site_.Port()); }

    DemoSite site_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(DemoSiteTest, ResultPageListsTwentyCompaniesLinkingBackToTheSite) {
    const std::string page = Page(SearchTarget(kDefaultKeyword, "1"));
    const std::vector<Listing> listings = ScanListings(page);
    ASSERT_EQ(listings.size(), 20u);
    // ScanListings needs the whole pattern, while this count takes any letter case. Equal counts
    // mean no stray or differently cased opening sits on the page.
    EXPECT_EQ(ListingOpenings(page), 20u);  // no other link looks like a listing
    EXPECT_GT(page.size(), 40000u);
    for (const Listing& listing : listings) {
        ASSERT_TRUE(listing.address.starts_with(Origin() + "/company/")) << listing.address;
        // Find gets the id parsed from the link, so a null result means the link points at no
        // company in the data.
        const Company* company = site_.Data().Find(IdOfAddress(listing.address));
        ASSERT_NE(company, nullptr);
        EXPECT_EQ(listing.title, company->title);
        EXPECT_EQ(listing.address, Origin() + "/company/" + std::to_string(company->id) + ".html");
    }
}

// Walking the pages as the search harvester does yields every listing of the
// keyword once in order, and the walk's end is a complete page without any.
TEST_F(DemoSiteTest, PagesOfAKeywordHoldAllItsListingsThenNone) {
    // The directory's own search order is the reference that the pages must reproduce, repeats
    // included.
    const std::vector<int> expected = site_.Data().Search("医疗器械");
    ASSERT_GT(expected.size(), 500u);
    std::vector<int> seen;
    std::map<int, std::set<int>> pagesOf;
    // There is no upper bound: the walk relies on the site eventually serving a page without
    // listings.
    for (int p = 1;; ++p) {
        const std::string page = Page(SearchTarget(kDefaultKeyword, std::to_string(p)));
        const std::vector<Listing> listings = ScanListings(page);
        if (listings.empty()) {
            // Twenty listings fill each page. For example, 1005 ids need (1005 + 19) / 20 = 51
            // pages, so the first empty page is 52.
            EXPECT_EQ(p, static_cast<int>((expected.size() + 19) / 20) + 1);
            // The empty page must still be complete, ending in "</html>", not cut short.
            EXPECT_NE(page.find("</html>"), std::string::npos);
            break;
        }
        for (const Listing& listing : listings) {
            seen.push_back(IdOfAddress(listing.address));
            // A set per id, so two listings of one company on the same page count as one page.
            pagesOf[seen.back()].insert(p);
        }
    }
    // Comparing whole vectors checks content and order together, including where the second
    // listings fall.
    EXPECT_EQ(seen, expected);
    int listedTwice = 0;
    for (const auto& [id, pages] : pagesOf) {
        // This counts only twice-listed companies whose two listings landed on two different
        // pages.
        if (IsListedTwice(id) && pages.size() == 2) ++listedTwice;
    }
    EXPECT_GT(listedTwice, 10);
}

// Each case gives the terms exactly as sent and the number of listings expected on page 1.
struct KeywordCase {
    const char* name;
    const char* terms;  // as sent in the query
    std::size_t firstPageListings;
};

class KeywordTest : public DemoSiteTest, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(KeywordTest, FirstPageHasTheExpectedListings) {
    const std::string page = Page(SearchTarget(GetParam().terms, "1"));
    EXPECT_EQ(ScanListings(page).size(), GetParam().firstPageListings);
    EXPECT_NE(page.find("</html>"), std::string::npos);
}

// The empty keyword still fills a page, and two words separated by an escaped space must each
// match. Escaped punctuation alone or an unknown word gives no listings but still a complete page.
INSTANTIATE_TEST_SUITE_P(
    Keywords, KeywordTest,
    ::testing::Values(KeywordCase{"empty_lists_everything", "", 20},
                      KeywordCase{"machinery", "%E6%9C%BA%E6%A2%B0", 20},    // 机械
                      KeywordCase{"chemicals", "%E5%8C%96%E5%B7%A5", 20},    // 化工
                      KeywordCase{"electronics", "%E7%94%B5%E5%AD%90", 20},  // 电子
                      KeywordCase{"textiles", "%E7%BA%BA%E7%BB%87", 20},     // 纺织
                      KeywordCase{"hardware", "%E4%BA%94%E9%87%91", 20},     // 五金
                      KeywordCase{"packaging", "%E5%8C%85%E8%A3%85", 20},    // 包装
                      KeywordCase{"building", "%E5%BB%BA%E6%9D%90", 20},     // 建材
                      KeywordCase{"food", "%E9%A3%9F%E5%93%81", 20},         // 食品
                      KeywordCase{"two_words", "%E5%8C%BB%E7%96%97%20%E5%99%A8%E6%A2%B0", 20},
                      KeywordCase{"latin_any_case", "pvc", 20},
                      KeywordCase{"escaped_punctuation_alone", "%2D%5F%2E", 0},
                      KeywordCase{"unknown_word", "zzqq", 0}),
    lodexa::testing::CaseName());

struct PageNumberCase {
    const char* name;
    const char* page;
    // When false, the page must hold no listings at all.
    bool sameAsFirst;  // otherwise empty
};

class PageNumberTest : public DemoSiteTest, public ::testing::WithParamInterface<PageNumberCase> {};

TEST_P(PageNumberTest, UnreadableNumbersMeanTheFirstPage) {
    const auto first = ScanListings(Page(SearchTarget(kDefaultKeyword, "1")));
    const auto listings = ScanListings(Page(SearchTarget(kDefaultKeyword, GetParam().page)));
    // Only the count and the first address are compared, which is enough to tell page 1 from any
    // later page.
    if (GetParam().sameAsFirst) {
        ASSERT_EQ(listings.size(), first.size());
        EXPECT_EQ(listings.front().address, first.front().address);
    } else {
        EXPECT_TRUE(listings.empty());
    }
}

// Zero, negative, trailing letters and an empty value all fall back to page 1. Numbers past the
// last page, up to ones wider than any integer type, give an empty page.
INSTANTIATE_TEST_SUITE_P(
    PageNumbers, PageNumberTest,
    ::testing::Values(PageNumberCase{"zero", "0", true}, PageNumberCase{"negative", "-3", true},
                      PageNumberCase{"not_a_number", "2x", true},
                      PageNumberCase{"missing", "", true},
                      PageNumberCase{"past_the_end", "100000", false},
                      PageNumberCase{"largest_counter", "2147483647", false},
                      PageNumberCase{"beyond_any_integer", "99999999999999999999999", false}),
    lodexa::testing::CaseName());

// Whatever the request carries comes back escaped: the listings and the
// search box cannot be broken open by a host name or a keyword.
TEST_F(DemoSiteTest, HostAndKeywordAreEscapedIntoThePage) {
    // The keyword "<b>\"" arrives percent-encoded, and the Host header carries markup of its own.
    const std::string page = Page(SearchTarget("%3Cb%3E%22", "1"), {{"Host", "dir.test:81\"><i>"}});
    EXPECT_EQ(page.find("<b>\""), std::string::npos);
    EXPECT_EQ(page.find("\"><i>"), std::string::npos);
    // The keyword must appear, but only entity-escaped.
    EXPECT_NE(page.find("&lt;b&gt;&quot;"), std::string::npos);

    // The port in the Host header is kept in the links.
    const auto listings = ScanListings(Page(SearchTarget("", "1"), {{"Host", "dir.test:81"}}));
    ASSERT_FALSE(listings.empty());
    EXPECT_TRUE(listings.front().address.starts_with("http://dir.test:81/company/"));
    const auto odd = ScanListings(Page(SearchTarget("", "1"), {{"Host", "dir.test\"><i>"}}));
    ASSERT_FALSE(odd.empty());
    // An odd host is escaped inside the link rather than refused, so listings still appear.
    EXPECT_TRUE(odd.front().address.starts_with("http://dir.test&quot;&gt;&lt;i&gt;/company/"));
}

// Fields means the block parses and all eight groups match the data. NoMatch means a page is
// served that the pattern cannot read. NotFound means a 404.
enum class Expect { Fields, NoMatch, NotFound };

struct CompanyCase {
    const char* name;
    int id;
    Expect expect;
};

class CompanyPageTest : public DemoSiteTest, public ::testing::WithParamInterface<CompanyCase> {};

TEST_P(CompanyPageTest, BlockCarriesTheCompanyInTheHarvestedMarkup) {
    const CompanyCase& row = GetParam();
    // The client is called directly instead of through Page, because some rows expect a 404.
    httplib::Result result = client_->Get("/company/" + std::to_string(row.id) + ".html");
    ASSERT_TRUE(result);
    if (row.expect == Expect::NotFound) {
        EXPECT_EQ(result->status, 404);
        return;
    }
    ASSERT_EQ(result->status, 200);
    // Every served company page, readable or not, must be over 30000 bytes.
    EXPECT_GT(result->body.size(), 30000u);
    const auto groups = ScanCompanyBlock(result->body);
    if (row.expect == Expect::NoMatch) {
        EXPECT_FALSE(groups);
        return;
    }
    ASSERT_TRUE(groups);
    const Company& company = *site_.Data().Find(row.id);
    // The pattern's eight groups in order. The sixth ends just before "subject=" in the mailto
    // link, so it holds the email plus the "?" that opens the query.
    const std::array<std::string, 8> expected = {
        company.name, company.contact,     company.telephone, company.mobile,
        company.fax,  company.email + "?", company.email,     company.address};
    EXPECT_EQ(*groups, expected);
}

// Groups never cross a line feed, so id 21, with a line feed in its telephone, cannot match, while
// the carriage return in id 11's address does not stop the match. Ids 17, 6001 and 0 have no page.
INSTANTIATE_TEST_SUITE_P(
    Companies, CompanyPageTest,
    ::testing::Values(CompanyCase{"plain", 1, Expect::Fields},
                      CompanyCase{"short_title_full_name", 3, Expect::Fields},
                      CompanyCase{"carriage_return_in_address", 11, Expect::Fields},
                      CompanyCase{"no_contact_no_fax", 137, Expect::Fields},
                      CompanyCase{"mixed_case_brand", 40, Expect::Fields},
                      CompanyCase{"upper_case_twin", 41, Expect::Fields},
                      CompanyCase{"line_feed_in_telephone", 21, Expect::NoMatch},
                      CompanyCase{"page_missing", 17, Expect::NotFound},
                      CompanyCase{"unknown_id", 6001, Expect::NotFound},
                      CompanyCase{"id_zero", 0, Expect::NotFound}),
    lodexa::testing::CaseName());

TEST_F(DemoSiteTest, BannerIsAnAnimatedGifOfTheBannerBoxSize) {
    httplib::Result result = client_->Get("/gg/gg.gif");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "image/gif");
    ASSERT_TRUE(result->body.starts_with("GIF89a"));

    // QBuffer lets QImageReader decode the body in memory, and the "gif" format is forced rather
    // than guessed.
    QByteArray bytes(result->body.data(), static_cast<qsizetype>(result->body.size()));
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "gif");
    EXPECT_TRUE(reader.supportsAnimation());
    EXPECT_EQ(reader.size(), QSize(435, 40));
    int frames = 0;
    // read() returns a null image once the frames run out, so the loop counts the frames decoded.
    while (!reader.read().isNull())
        ++frames;
    EXPECT_GT(frames, 1);
}

struct PathCase {
    const char* name;
    const char* path;
    int status;
    const char* contains;
};

class PathTest : public DemoSiteTest, public ::testing::WithParamInterface<PathCase> {};

// Every path, found or not, must answer with UTF-8 HTML.
TEST_P(PathTest, AnswersWithStatusAndPage) {
    httplib::Result result = client_->Get(GetParam().path);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, GetParam().status);
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(result->body.find(GetParam().contains), std::string::npos);
}

// A company path whose number is not digits, or is too large for any id, is a 404 like an unknown
// path.
INSTANTIATE_TEST_SUITE_P(
    Paths, PathTest,
    ::testing::Values(PathCase{"maker_home", "/", 200, "Lodexa 企业名录采集器"},
                      PathCase{"banner_page", "/gg/index.html", 200, "src=\"/gg/gg.gif\""},
                      PathCase{"unknown_path", "/nothing/here.html", 404, "404"},
                      PathCase{"company_without_number", "/company/abc.html", 404, "404"},
                      PathCase{"company_id_too_large", "/company/99999999999999999999.html", 404,
                               "404"}),
    lodexa::testing::CaseName());

TEST_F(DemoSiteTest, RecordsEveryRequestAsSentInOrder) {
    const std::vector<std::string> targets = {
        SearchTarget("a b%2Dc", "7"),  // the raw space travels as %20
        "/company/2.html",
        "/nothing",
        "/gg/gg.gif",
    };
    client_->Get(targets[0]);
    for (std::size_t i = 1; i < targets.size(); ++i)
        client_->Get(targets[i]);
    std::vector<std::string> expected = targets;
    // The client sends the raw space as %20, while "%2D" stays as written, so the site records
    // targets as received without decoding them.
    expected[0] = SearchTarget("a%20b%2Dc", "7");
    // Every request is recorded, including the 404 and the image, in the order sent.
    EXPECT_EQ(site_.Requests(), expected);
}

TEST_F(DemoSiteTest, ASecondSiteCannotTakeAPortInUseAndAStoppedSiteIsGone) {
    DemoSite second(SiteOptions{.companyCount = 10});
    // The port is already bound by the fixture's site, so Start must fail there.
    EXPECT_FALSE(second.Start("127.0.0.1", site_.Port()));
    EXPECT_FALSE(site_.Start());  // started once only

    site_.Stop();
    // A second Stop must be harmless.
    site_.Stop();
    httplib::Client fresh("127.0.0.1", site_.Port());
    // A Result with no connection converts to false.
    EXPECT_FALSE(fresh.Get("/"));
}

}  // namespace
}  // namespace lodexa::demo
