/*
 * Drives the search and company-detail harvesters one step at a time, against the demo directory
 * site and against small local HTTP servers that fail, repeat or duplicate on purpose. SearchStep
 * and DetailStep stand in for the session. BeginStep gives a URL or nothing, the page is read, and
 * FinishStep applies it to the work list, company list and status texts. Settle follows only when
 * the download arrived. Ask numbers come from one counter that every test shares, so they only
 * grow across the run. The HarvestTest fixture pairs a two-column work list, which searches append
 * to and detail steps walk with the selected row as cursor, with a seven-column company list.
 */
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "demo/company_page.h"
#include "demo/rough_edges.h"
#include "harvest/detail_harvester.h"
#include "harvest/search_harvester.h"
#include "net/page_fetcher.h"
#include "net/utf8_to_gbk.h"
#include "platform/codepage.h"
#include "platform/gbk.h"
#include "tests/support/case_name.h"
#include "tests/support/demo_directory.h"
#include "tests/support/hostile_page.h"
#include "tests/support/local_http_server.h"

namespace lodexa {
namespace {

// The keyword most tests search for, held as GBK text as the harvesters take it. Where results are
// compared, the demo data is searched with the same words in UTF-8.
const Text kMedical = Gbk(u"医疗器械");

// Gives the readers a plain function taking a URL. HostilePageTest passes a lambda in its place to
// read a page with no network at all.
PageDownload Fetch(const Text& url) {
    return FetchPage(url);
}

using TimePoint = WaitingPages::TimePoint;
// A fixed clock one hour past the TimePoint epoch, so pauses compare exactly. FailingSiteTest
// expects a retry due at kNow plus one second.
constexpr TimePoint kNow{std::chrono::hours(1)};

// The number each download is asked as.
long long NextAsk() {
    // Function-local static shared by both step helpers and by every test, never reset. Numbers
    // start at 1 and never repeat, so a Settle with a larger number stands for an answer to
    // something asked later.
    static long long asked = 0;
    return ++asked;
}

// One step of each walk with the download in line, as the session runs it on
// the walk's lane, the site answering: a page that arrived gives up the pages
// spent before it. Whether a page was asked for and arrived.
bool SearchStep(SearchHarvester& walk, const Text& keyword, const Text& host, ReportList& workList,
                StatusTexts& status, TimePoint now = kNow) {
    // No URL means the walk asks nothing now, for example once it has ended. The step then makes
    // no request and takes no ask number.
    const std::optional<Text> url = walk.BeginStep(keyword, host, now, false);
    if (!url) return false;
    const ResultPage page = ReadResultPage(Fetch, *url);
    // The number is taken after the page was read, so it is larger than that of any request made
    // before. FinishStep records it with the page, and Settle compares against it.
    const long long asked = NextAsk();
    walk.FinishStep(page, asked, workList, status, true, now);
    // Any failure, including an HTTP error status, counts as not arrived.
    const bool arrived = page.download.failure == DownloadFailure::None;
    // Only an arrived page shows the site is answering, so only then are pages spent before this
    // ask given up. A failed answer settles nothing.
    if (arrived) walk.Settle(asked);
    return arrived;
}

bool DetailStep(DetailHarvester& walk, ReportList& workList, ReportList& companyList,
                StatusTexts& status, TimePoint now = kNow) {
    // Same shape as SearchStep, except the cursor lives in the work list's selected row and
    // arrived companies go to the company list.
    const std::optional<Text> url = walk.BeginStep(workList, now, false);
    if (!url) return false;
    const CompanyPage page = ReadCompanyPage(Fetch, *url);
    const long long asked = NextAsk();
    walk.FinishStep(page, asked, workList, companyList, status, true, now);
    const bool arrived = page.download.failure == DownloadFailure::None;
    if (arrived) walk.Settle(asked, workList);
    return arrived;
}

// Each test gets a fresh demo site, fresh harvesters and empty lists. The ask counter is the one
// piece of state that carries over between tests.
class HarvestTest : public ::testing::Test {
protected:
    void Search(const Text& keyword, int steps = 1) {
        for (int i = 0; i < steps; ++i)
            SearchStep(search, keyword, demo.Host(), workList, status);
    }
    void Detail(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            DetailStep(detail, workList, companyList, status);
    }
    // The path and query of the last request the site received.
    std::string LastRequest() { return demo.Site().Requests().back(); }
    // Counts exact matches of the stored path-and-query strings, so a bare path matches only
    // requests made with no query.
    std::ptrdiff_t Requested(const std::string& path) {
        const auto requests = demo.Site().Requests();
        return std::count(requests.begin(), requests.end(), path);
    }
    // `listing` indexes the demo's own search order for the keyword, which is also the order
    // searches append rows in. `at` throws past the end.
    const demo::Company& CompanyAt(const std::vector<int>& ids, std::size_t listing) {
        return *demo.Site().Data().Find(ids.at(listing));
    }
    // Column 0 holds the title and column 1 the URL, the same layout a search appends.
    void AddWork(const Text& title, const Text& url) {
        int row = workList.AppendRow();
        workList.SetCellText(row, 0, title);
        workList.SetCellText(row, 1, url);
    }

    testing::DemoDirectory demo;
    SearchHarvester search;
    DetailHarvester detail;
    ReportList workList{{Gbk(u"搜索结果"), Gbk(u"地址")}};
    // Detail steps fill the columns in this order: name, contact, telephone, mobile, fax, email,
    // address.
    ReportList companyList{{"0", "1", "2", "3", "4", "5", "6"}};
    StatusTexts status;
};

TEST_F(HarvestTest, FirstStepAppendsTheListingsOfPageOne) {
    Search(kMedical);
    // The keyword goes out percent-encoded in `terms`, and a walk begins at p=1.
    EXPECT_EQ(LastRequest(),
              "/search/index.php?_d=company&_a=company_s_search&f=search&terms="
              "%E5%8C%BB%E7%96%97%E5%99%A8%E6%A2%B0&p=1");
    // Page one lists 20 companies. Row i must match the i-th id of the demo's own search, in both
    // title and company URL.
    ASSERT_EQ(workList.RowCount(), 20);
    const std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    for (int row = 0; row < 20; ++row) {
        const demo::Company& company = CompanyAt(ids, row);
        EXPECT_EQ(workList.GetCellText(row, 0), GbkFromUtf8(company.title));
        EXPECT_EQ(workList.GetCellText(row, 1), demo.CompanyUrl(company.id));
    }
    EXPECT_EQ(status.StatusText(StatusPart::WorkCount), Gbk(u"搜索结果：20条"));
    Search(kMedical);
    EXPECT_EQ(status.StatusText(StatusPart::WorkCount), Gbk(u"搜索结果：40条"))
        << "the count of the whole list";
}

TEST_F(HarvestTest, PageNumbersBelongToTheKeyword) {
    const std::string machinery = "terms=%E6%9C%BA%E6%A2%B0&p=";
    // Three pages of one keyword, then a switch: each keyword's walk is numbered on its own.
    Search(kMedical, 3);
    Search(Gbk(u"机械"));
    EXPECT_NE(LastRequest().find(machinery + "1"), std::string::npos) << "a new keyword";
    Search(Gbk(u"机械"));
    EXPECT_NE(LastRequest().find(machinery + "2"), std::string::npos) << "the same keyword";
    Search(kMedical);
    EXPECT_TRUE(LastRequest().ends_with("&p=1")) << "not the keyword searched last";
    Search("");
    EXPECT_TRUE(LastRequest().ends_with("&terms=&p=1"));
    // This second empty search goes on to p=2. Forget drops the counter, so the next search is
    // back to p=1 rather than going to p=3.
    Search("");
    search.Forget();
    Search("");
    EXPECT_TRUE(LastRequest().ends_with("&terms=&p=1")) << "after the lists were emptied";
}

TEST_F(HarvestTest, CompanyListedOnTwoPagesGetsTwoRows) {
    const std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    std::size_t first = 0;
    // Finds the first listing, in result order, of a company the demo lists twice for this
    // keyword.
    while (!demo::IsListedTwice(ids.at(first)))
        ++first;
    // Enough pages to reach index first + kRepeatDistance at 20 listings a page. For example,
    // first 5 and a distance of 30 give 35 / 20 + 1 = 2 pages, covering indices 0 to 39.
    const int pages = static_cast<int>((first + demo::kRepeatDistance) / 20 + 1);
    Search(kMedical, pages);
    const Text url = demo.CompanyUrl(ids[first]);
    int rows = 0;
    for (int row = 0; row < workList.RowCount(); ++row)
        rows += workList.GetCellText(row, 1) == url;
    EXPECT_EQ(rows, 2);
}

// The first result page without listings ends the walk: nothing past it is
// asked for, whatever the number of further steps.
TEST_F(HarvestTest, SearchEndsWhereTheResultsEnd) {
    const std::size_t listed = demo.Site().Data().Search("医疗器械").size();
    // Rounds up. For example, 45 listings give (45 + 19) / 20 = 3 pages.
    const int pages = static_cast<int>((listed + 19) / 20);
    // Five steps more than the results need. Steps after the end must ask nothing, as the request
    // count below confirms.
    Search(kMedical, pages + 5);
    EXPECT_EQ(workList.RowCount(), static_cast<int>(listed));
    EXPECT_TRUE(search.EndedFor(kMedical));
    EXPECT_FALSE(search.EndedFor(Gbk(u"机械")));
    // The walk stops on the first page with no listings, page pages + 1. With 3 full pages that is
    // page 4, and exactly 4 requests are made in all.
    EXPECT_EQ(search.PageCounter(), pages + 1);
    EXPECT_TRUE(LastRequest().ends_with("&p=" + std::to_string(pages + 1)));
    EXPECT_EQ(demo.Site().Requests().size(), static_cast<std::size_t>(pages + 1));
    EXPECT_EQ(status.StatusText(StatusPart::WorkCount),
              Gbk(u"搜索结果：") + DecimalText(listed) + Gbk(u"条"));
}

// A result page listing companies page*10 to page*10+2.
std::string ThreeListings(int page) {
    std::string body;
    for (int i = 0; i < 3; ++i) {
        const std::string id = std::to_string(page * 10 + i);
        body += "<div class=\"sup-name\"><a href=\"http://d.test/company/" + id +
                ".html\" target=\"_blank\" title=\"C" + id + "\">";
    }
    return body;
}

struct CyclingCase {
    const char* name;
    // The page the site answers for a page number past its listings.
    std::function<int(int asked)> answer;
    int pagesAsked;
    int rows;
};

class CyclingSiteTest : public ::testing::TestWithParam<CyclingCase> {};

// A site whose result pages go round: a page listing only companies that an
// earlier page of the keyword listed ends the walk, wherever they were listed.
TEST_P(CyclingSiteTest, PageListingOnlyCompaniesListedBeforeEndsTheWalk) {
    testing::LocalHttpServer server([](httplib::Server& routes) {
        routes.Get("/search/index.php",
                   [](const httplib::Request& request, httplib::Response& response) {
                       // GetParam is static in gtest's parameter interface, so the handler reaches
                       // the case without capturing the test.
                       const int page = GetParam().answer(std::stoi(request.get_param_value("p")));
                       response.set_content(ThreeListings(page), "text/html; charset=utf-8");
                   });
    });
    SearchHarvester search;
    ReportList workList{{"title", "url"}};
    StatusTexts status;
    const Text host = "127.0.0.1:" + std::to_string(server.Port());
    // Ten steps are more than any case needs. Steps after the end ask nothing.
    for (int i = 0; i < 10; ++i)
        SearchStep(search, "x", host, workList, status);
    EXPECT_EQ(search.PageCounter(), GetParam().pagesAsked);
    EXPECT_TRUE(search.EndedFor("x"));
    EXPECT_EQ(workList.RowCount(), GetParam().rows) << "the pages that come round add nothing";
}

// Traces of each case. last_page_again answers 1, 2, 2: page 3 repeats page 2 and ends the walk at
// counter 3 with 6 rows. odd_and_even_pages answers 1, 2, 1: page 3 repeats page 1 and ends at
// counter 3 with 6 rows. back_to_the_first_after_three answers 1, 2, 3, 1: page 4 ends it at
// counter 4 with 9 rows.
INSTANTIATE_TEST_SUITE_P(
    Sites, CyclingSiteTest,
    ::testing::Values(
        CyclingCase{"last_page_again", [](int asked) { return std::min(2, asked); }, 3, 6},
        CyclingCase{"odd_and_even_pages", [](int asked) { return 2 - asked % 2; }, 3, 6},
        CyclingCase{"back_to_the_first_after_three", [](int asked) { return (asked - 1) % 3 + 1; },
                    4, 9}),
    testing::CaseName());

// A walk goes on, in another run of the program, from the position it gave
// after its last applied step: a page waiting for a later try is asked for
// again, and a page that only repeats an earlier one still ends the walk.
TEST(ResumedSearchTest, GoesOnFromTheLastPageTaken) {
    // Every `p` the site receives, in order, including the retried one.
    std::vector<int> asked;
    testing::LocalHttpServer server([&](httplib::Server& routes) {
        routes.Get("/search/index.php",
                   [&](const httplib::Request& request, httplib::Response& response) {
                       asked.push_back(std::stoi(request.get_param_value("p")));
                       // From page 3 on, the site answers page 2's listings again.
                       const int page = std::min(2, asked.back());
                       // Only the first request for page 2 fails. Its retry makes `asked` {1, 2,
                       // 2} and is answered.
                       if (asked == std::vector<int>{1, 2}) {
                           response.status = 503;
                           return;
                       }
                       response.set_content(ThreeListings(page), "text/html; charset=utf-8");
                   });
    });
    const Text host = "127.0.0.1:" + std::to_string(server.Port());
    ReportList workList{{"title", "url"}};
    StatusTexts status;
    SearchHarvester first;
    // Page 1 arrives with three rows. Nothing is waiting, so the position holds only the keyword
    // and counter 1.
    SearchStep(first, "x", host, workList, status);
    EXPECT_EQ(first.Position(workList), (SearchPosition{.keyword = "x",
                                                        .pageCounter = 1,
                                                        .failedPages = {},
                                                        .earlierFailedPages = {},
                                                        .waitingPages = {}}));
    // The 503 leaves page 2 waiting, keyed by page number with a count of failed tries.
    EXPECT_FALSE(SearchStep(first, "x", host, workList, status));
    const SearchPosition pageTwoWaits{.keyword = "x",
                                      .pageCounter = 2,
                                      .failedPages = {},
                                      .earlierFailedPages = {},
                                      .waitingPages = {{2, 1}}};
    EXPECT_EQ(first.Position(workList), pageTwoWaits) << "page 2 waits with one try failed";

    // A new harvester resumes from the saved position, over the same work list that already holds
    // page 1's rows. It asks page 2 again, not page 3.
    SearchHarvester second;
    second.Resume(pageTwoWaits, workList);
    SearchStep(second, "x", host, workList, status);
    // Page 2 arrives: three more rows, nothing waiting, and the counter stays at 2.
    EXPECT_EQ(workList.RowCount(), 6);
    EXPECT_EQ(second.Position(workList), (SearchPosition{.keyword = "x",
                                                         .pageCounter = 2,
                                                         .failedPages = {},
                                                         .earlierFailedPages = {},
                                                         .waitingPages = {}}));

    SearchHarvester third;
    third.Resume(second.Position(workList), workList);
    // Page 3 answers page 2's listings, so it adds no rows and ends the walk.
    SearchStep(third, "x", host, workList, status);
    EXPECT_EQ(workList.RowCount(), 6) << "page 3 repeats page 2";
    EXPECT_TRUE(third.EndedFor("x"));
    EXPECT_EQ(third.Position(workList), (SearchPosition{.keyword = "x",
                                                        .pageCounter = 3,
                                                        .ended = true,
                                                        .failedPages = {},
                                                        .earlierFailedPages = {},
                                                        .waitingPages = {}}));
    EXPECT_EQ(asked, (std::vector<int>{1, 2, 2, 3}));
}

// A company page whose answer fails for a reason that may pass steps aside:
// the cursor moves on, and the page is tried again once its pause is over,
// its company listed when it arrives. A 404 is spent at once, given up as
// soon as the site answers something asked after it.
TEST(FailingSiteTest, FailedPageStepsAsideAndFinalOneIsGivenUpOnceTheSiteAnswers) {
    const demo::Directory directory(5);
    // Statuses are answered in order of arrival. Company 1 gets 503, company 2 gets 200, company
    // 1's retry gets 200, and company 3 gets 404, as the request list at the end confirms.
    std::deque<int> statuses = {503, 200, 200, 404};
    std::vector<std::string> requests;
    testing::LocalHttpServer server([&](httplib::Server& routes) {
        routes.Get(R"(/company/(\d+)\.html)",
                   [&](const httplib::Request& request, httplib::Response& response) {
                       requests.push_back(request.path);
                       response.status = statuses.front();
                       statuses.pop_front();
                       response.set_content(demo::RenderCompanyPage(
                                                *directory.Find(std::stoi(request.matches[1])), {}),
                                            "text/html; charset=utf-8");
                   });
    });
    DetailHarvester detail;
    ReportList workList{{"title", "url"}};
    ReportList companyList{{"0", "1", "2", "3", "4", "5", "6"}};
    StatusTexts status;
    for (const char* path : {"/company/1.html", "/company/2.html", "/company/3.html"}) {
        const int row = workList.AppendRow();
        workList.SetCellText(row, 0, path);
        workList.SetCellText(row, 1, server.Url(path));
    }
    // Company names as the company list holds them, in GBK.
    auto name = [&](int id) { return GbkFromUtf8(directory.Find(id)->name); };

    // Company 1's 503 leaves it waiting and moves the cursor to row 1.
    EXPECT_FALSE(DetailStep(detail, workList, companyList, status));
    EXPECT_EQ(workList.SelectedRow(), 1) << "the cursor moves on";
    // Company 2 arrives. Company 1's retry falls due one second after the failure.
    EXPECT_TRUE(DetailStep(detail, workList, companyList, status));
    EXPECT_EQ(detail.NextDue(), kNow + std::chrono::seconds(1));
    EXPECT_TRUE(DetailStep(detail, workList, companyList, status, kNow + std::chrono::seconds(1)))
        << "its pause over, company 1 goes before company 3";
    ASSERT_EQ(companyList.RowCount(), 2);
    EXPECT_EQ(companyList.GetCellText(0, 0), name(2));
    EXPECT_EQ(companyList.GetCellText(1, 0), name(1)) << "listed when it arrived";

    // The 404 is spent at once but not yet given up: until the site answers something asked later,
    // the walk is not done.
    EXPECT_FALSE(DetailStep(detail, workList, companyList, status));
    EXPECT_TRUE(detail.HasSpent());
    EXPECT_FALSE(detail.VisitedAll(workList));
    // Nothing else took a number since the 404's step, so afterIt - 1 is the 404's own ask number.
    // That number is not later than the 404, so it settles nothing.
    const long long afterIt = NextAsk();
    EXPECT_FALSE(detail.Settle(afterIt - 1, workList)) << "answered before the 404 was asked";
    EXPECT_TRUE(detail.Settle(afterIt, workList));
    EXPECT_EQ(detail.FailedCompanies(), 1);
    EXPECT_TRUE(detail.VisitedAll(workList));
    EXPECT_EQ(requests, (std::vector<std::string>{"/company/1.html", "/company/2.html",
                                                  "/company/1.html", "/company/3.html"}));
}

// A company listed twice whose page fails at its first listing and arrives
// at its second is taken: its first listing is not tried again, nor ever
// counted as given up.
TEST(FailingSiteTest, CompanyTakenThroughItsOtherListingIsNotTriedAgain) {
    const demo::Directory directory(5);
    std::deque<int> statuses = {503, 200};
    testing::LocalHttpServer server([&](httplib::Server& routes) {
        routes.Get(R"(/company/(\d+)\.html)",
                   [&](const httplib::Request& request, httplib::Response& response) {
                       response.status = statuses.empty() ? 200 : statuses.front();
                       if (!statuses.empty()) statuses.pop_front();
                       response.set_content(demo::RenderCompanyPage(
                                                *directory.Find(std::stoi(request.matches[1])), {}),
                                            "text/html; charset=utf-8");
                   });
    });
    DetailHarvester detail;
    ReportList workList{{"title", "url", "keyword"}};
    ReportList companyList{{"0", "1", "2", "3", "4", "5", "6"}};
    StatusTexts status;
    // Two rows with the same URL: two listings of one company.
    for (int listing = 0; listing < 2; ++listing) {
        const int row = workList.AppendRow();
        workList.SetCellText(row, 0, "/company/1.html");
        workList.SetCellText(row, 1, server.Url("/company/1.html"));
    }
    // The first listing gets the 503. The second gets 200, since the server answers 200 once its
    // queue is empty.
    EXPECT_FALSE(DetailStep(detail, workList, companyList, status));
    EXPECT_TRUE(DetailStep(detail, workList, companyList, status));
    EXPECT_EQ(companyList.RowCount(), 1);
    EXPECT_FALSE(detail.NextDue()) << "the first listing waits no more";
    EXPECT_TRUE(detail.VisitedAll(workList));
    EXPECT_EQ(detail.FailedCompanies(), 0);
    EXPECT_EQ(detail.Duplicates(), 1) << "its first listing is a duplicate";
}

TEST_F(HarvestTest, FirstDetailStepSelectsRowZeroAndDownloadsIt) {
    Detail();
    // On an empty work list a step neither selects nor requests anything.
    EXPECT_EQ(workList.SelectedRow(), -1) << "an empty work list keeps no selection";
    EXPECT_TRUE(demo.Site().Requests().empty());
    Search(kMedical);
    Detail();
    // After a step the selection stands on the next row to visit, here row 1 after visiting row 0.
    EXPECT_EQ(workList.SelectedRow(), 1);
    ASSERT_EQ(companyList.RowCount(), 1);
    const std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    EXPECT_EQ(companyList.GetCellText(0, 0), GbkFromUtf8(CompanyAt(ids, 0).name));
}

TEST_F(HarvestTest, DetailStepFillsTheSevenColumnsFromTheCompanyPage) {
    const demo::Company& company = *demo.Site().Data().Find(1);
    AddWork(GbkFromUtf8(company.title), demo.CompanyUrl(1));
    Detail();
    ASSERT_EQ(companyList.RowCount(), 1);
    // Listed in column order, so column i of the company row must equal fields[i].
    const std::string fields[] = {company.name, company.contact, company.telephone, company.mobile,
                                  company.fax,  company.email,   company.address};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(companyList.GetCellText(0, column), GbkFromUtf8(fields[column])) << column;
    }
    EXPECT_EQ(status.StatusText(StatusPart::CompanyCount), Gbk(u"名录搜索结果：1条"));
}

// The cursor visits each row once: on the last row it waits without
// downloading, and goes on with the first row that arrives later.
TEST_F(HarvestTest, CursorOnTheLastRowWaitsWithoutDownloading) {
    int id = 1;
    // The first demo id whose listed title is not the name its page gives.
    while (!demo::HasShortTitle(id))
        ++id;
    AddWork(GbkFromUtf8(demo.Site().Data().Find(id)->title), demo.CompanyUrl(id));
    // Five steps over one row: the first visits it, and the rest wait on it without asking again.
    Detail(5);
    EXPECT_EQ(workList.SelectedRow(), 0);
    EXPECT_EQ(companyList.RowCount(), 1) << "appended once, although its name is not its title";
    EXPECT_EQ(Requested("/company/" + std::to_string(id) + ".html"), 1);
    EXPECT_TRUE(detail.VisitedAll(workList));

    // Appending a row makes the walk unfinished again, and the next step visits the new row.
    AddWork("next", demo.CompanyUrl(2));
    EXPECT_FALSE(detail.VisitedAll(workList));
    Detail();
    EXPECT_EQ(workList.SelectedRow(), 1);
    EXPECT_EQ(companyList.RowCount(), 2);
    EXPECT_EQ(Requested("/company/2.html"), 1);
}

// Listed again under its short title, a company is found by the name its page
// gave; titles that differ only in ASCII letter case are one company, a title
// that is only part of another is not.
TEST_F(HarvestTest, ListedCompaniesAreFoundByTitleOrName) {
    int id = 1;
    while (!demo::HasShortTitle(id))
        ++id;
    const Text shortTitle = GbkFromUtf8(demo.Site().Data().Find(id)->title);
    AddWork(shortTitle, demo.CompanyUrl(id));
    AddWork(shortTitle, demo.CompanyUrl(id));
    // A company already in the list before any step, so the "acme ltd" row below is skipped as the
    // same company.
    companyList.SetCellText(companyList.AppendRow(), 0, "ACME Ltd");
    AddWork("acme ltd", demo.CompanyUrl(1));
    // "ACME" is only part of "ACME Ltd", so company 2 is fetched and appended.
    AddWork("ACME", demo.CompanyUrl(2));
    Detail(4);
    // Expected rows: the preset "ACME Ltd", the short-titled company once for its two listings,
    // and company 2.
    ASSERT_EQ(companyList.RowCount(), 3);
    EXPECT_EQ(companyList.GetCellText(1, 0), GbkFromUtf8(demo.Site().Data().Find(id)->name));
    EXPECT_EQ(companyList.GetCellText(2, 0), GbkFromUtf8(demo.Site().Data().Find(2)->name));
}

// Rough company pages are read as a browser shows them: a telephone over two
// lines is one value, its numbers a space apart, as is an address holding a
// carriage return; a missing page and an empty address are given up.
TEST_F(HarvestTest, RoughCompanyPagesAreReadAsABrowserShowsThem) {
    // The smallest demo id with the given roughness.
    auto first = [](bool (*rough)(int)) {
        int id = 1;
        while (!rough(id))
            ++id;
        return id;
    };
    const int missing = first(demo::IsPageMissing);
    const int twoLines = first(demo::HasLineFeed);
    const int carriageReturn = first(demo::HasCarriageReturn);
    AddWork("missing", demo.CompanyUrl(missing));
    AddWork("two lines", demo.CompanyUrl(twoLines));
    AddWork("cr", demo.CompanyUrl(carriageReturn));
    // A row with an empty URL is counted among the companies given up, not among the unreadable.
    AddWork("end", "");
    Detail(4);
    // The site answers a request asked after the last.
    detail.Settle(NextAsk(), workList);
    EXPECT_EQ(workList.SelectedRow(), 3);
    EXPECT_TRUE(detail.VisitedAll(workList));
    EXPECT_EQ(detail.FailedCompanies(), 2) << "the missing page and the empty address";
    EXPECT_EQ(detail.Unreadable(), 0);
    ASSERT_EQ(companyList.RowCount(), 2);
    // Expected values: line feeds and carriage returns each become one space, then the text is
    // converted to GBK.
    auto oneLine = [](std::string text) {
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::replace(text.begin(), text.end(), '\r', ' ');
        return GbkFromUtf8(text);
    };
    const demo::Company& telephones = *demo.Site().Data().Find(twoLines);
    EXPECT_NE(telephones.telephone.find('\n'), std::string::npos);
    // Column 2 holds the telephone and column 6 the address.
    EXPECT_EQ(companyList.GetCellText(0, 2), oneLine(telephones.telephone));
    const demo::Company& address = *demo.Site().Data().Find(carriageReturn);
    EXPECT_EQ(companyList.GetCellText(1, 6), oneLine(address.address));
}

TEST_F(HarvestTest, ResumedCompanyWalkGoesOnAfterTheRowItVisitedLast) {
    Search(kMedical);
    // Three steps visit rows 0 to 2 and leave the cursor on row 3.
    Detail(3);
    const CompanyWalkPosition position = detail.Position(workList);
    EXPECT_EQ(position, (CompanyWalkPosition{
                            .cursor = 3, .visitedRow = 2, .notTaken = {}, .waitingRows = {}}));
    // Clears the selection, so Resume must set the cursor from the position alone.
    workList.SelectRow(-1);
    DetailHarvester resumed;
    resumed.Resume(position, workList);
    EXPECT_EQ(workList.SelectedRow(), 3);
    DetailStep(resumed, workList, companyList, status);
    EXPECT_EQ(LastRequest(),
              "/company/" + std::to_string(demo.Site().Data().Search("医疗器械").at(3)) + ".html");
    // Whether the page held a company depends on the demo's data, which the
    // compiler's order of evaluation may change; where the walk stands does not.
    const CompanyWalkPosition after = resumed.Position(workList);
    EXPECT_EQ(after.cursor, 4);
    EXPECT_EQ(after.visitedRow, 3);
    EXPECT_TRUE(after.notTaken.empty());
}

TEST_F(HarvestTest, AfterClearingTheWalkStartsAgainAtRowZero) {
    Search(kMedical);
    Detail(3);
    workList.DeleteAllRows();
    companyList.DeleteAllRows();
    // Both walks and both lists are emptied together, so no old page counter or listed company
    // carries over.
    search.Forget();
    detail.Forget();
    Detail();
    EXPECT_EQ(workList.SelectedRow(), -1);
    Search(kMedical);
    EXPECT_TRUE(LastRequest().ends_with("&p=1"));
    Detail();
    EXPECT_EQ(workList.SelectedRow(), 1);
    // Company 0 of page one is listed again, not skipped as a duplicate of the row taken before
    // the clear.
    EXPECT_EQ(companyList.RowCount(), 1) << "nothing counts as a duplicate any more";
}

// Matching a page is bounded by counted work: a 10 MB page that keeps the
// pattern backtracking at every line still gives its valid companies, the
// one at its very end included.
TEST(HostilePageTest, BoundedMatchingKeepsTheCompaniesAnywhereOnThePage) {
    // 10 << 20 is 10,485,760 bytes.
    const std::string page = testing::HostileCompanyPage(10 << 20);
    PageDownload download;
    download.body = page;
    // The reader is given a fetcher that returns this download whatever the URL, so "x" is never
    // requested.
    const CompanyPage read = ReadCompanyPage([&](const Text&) { return download; }, "x");
    ASSERT_EQ(read.companies.size(), 2U);
    EXPECT_EQ(read.companies[0].name, Utf8ToGbk(testing::kHostileFirstCompany));
    EXPECT_EQ(read.companies[0].mail, "sales@ruikang.test");
    EXPECT_EQ(read.companies[1].name, Utf8ToGbk(testing::kHostileLastCompany));
    EXPECT_EQ(read.companies[1].address, Gbk(u"宁波市"));
}

// A page may hold company blocks twice: a block is skipped when the row's
// title or the block's own name is listed already.
TEST(CompanyPageTwiceTest, EachCompanyOfAPageIsAppendedOnce) {
    // One company block in the markup the company reader takes fields from: the name in bold, then
    // labelled rows for telephone, mobile, fax, mail and address. The mail value is the link text,
    // not the mailto target.
    auto block = [](const char* name) {
        return std::string("<div class=\"mp4\"><b>") + name +
               "</b><br><br><span class=\"mtext\">x</span><br><br></div>\n<div class=\"mp5\">"
               "<ul><li class=\"mp6\">电话：</li><li class=\"mp7\">1</li></ul>"
               "<ul><li class=\"mp6\">手机：</li><li class=\"mp7\">2</li></ul>"
               "<ul><li class=\"mp6\">传真：</li><li class=\"mp7\">3</li></ul>"
               "<ul><li class=\"mp6\">邮件：</li><li class=\"mp7\"><a href=\"mailto:a@example.cn&"
               "subject=%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%BB%A7%B5%C4%D1%AF%C5%CC\" "
               "class=\"orange\" target=_blank>a@example.cn</a></li></ul>"
               "<ul><li class=\"mp6\">地址：</li><li class=\"mp7\">4</li></ul>\n";
    };
    testing::LocalHttpServer server([&](httplib::Server& routes) {
        routes.Get("/same.html", [&](const httplib::Request&, httplib::Response& response) {
            response.set_content(block("ACME") + block("Other"), "text/html; charset=utf-8");
        });
        routes.Get("/twice.html", [&](const httplib::Request&, httplib::Response& response) {
            response.set_content(block("Other") + block("Other"), "text/html; charset=utf-8");
        });
        routes.Get("/two.html", [&](const httplib::Request&, httplib::Response& response) {
            response.set_content(block("One") + block("Two"), "text/html; charset=utf-8");
        });
    });

    DetailHarvester detail;
    ReportList workList{{"title", "url"}};
    ReportList companyList{{"0", "1", "2", "3", "4", "5", "6"}};
    StatusTexts status;
    for (const char* path : {"/same.html", "/twice.html", "/two.html"}) {
        int row = workList.AppendRow();
        // Every row is titled "ACME", so a block named ACME counts as already taken through its
        // row's title.
        workList.SetCellText(row, 0, "ACME");
        workList.SetCellText(row, 1, server.Url(path));
    }
    // /same.html: only the ACME block is appended. The Other block after it is skipped, per the
    // message.
    DetailStep(detail, workList, companyList, status);
    ASSERT_EQ(companyList.RowCount(), 1) << "the second block comes under a listed title";
    EXPECT_EQ(companyList.GetCellText(0, 0), "ACME");
    EXPECT_EQ(companyList.GetCellText(0, 5), "a@example.cn");

    // The company list is emptied between steps, so each page's count stands alone while the walk
    // goes on down the rows.
    companyList.DeleteAllRows();
    DetailStep(detail, workList, companyList, status);
    ASSERT_EQ(companyList.RowCount(), 1) << "the same name twice";
    EXPECT_EQ(companyList.GetCellText(0, 0), "Other");

    companyList.DeleteAllRows();
    DetailStep(detail, workList, companyList, status);
    // Neither "One" nor "Two" matches the row title or each other, so both are appended.
    EXPECT_EQ(companyList.RowCount(), 2) << "two companies neither of which is the title";
}

}  // namespace
}  // namespace lodexa
