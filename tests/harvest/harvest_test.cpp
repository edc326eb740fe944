#include <gtest/gtest.h>

#include <httplib.h>

#include "demo/rough_edges.h"
#include "harvest/detail_harvester.h"
#include "harvest/harvest_patterns.h"
#include "harvest/keyword_encoder.h"
#include "harvest/search_harvester.h"
#include "net/page_fetcher.h"
#include "platform/gbk.h"
#include "tests/support/demo_directory.h"
#include "tests/support/free_port.h"

namespace lodexa {
namespace {

using testing::GbkFromUtf8;

const Text kMedical = Gbk(u"医疗器械");

class HarvestTest : public ::testing::Test {
protected:
    void Search(const Text& keyword, int ticks = 1) {
        for (int i = 0; i < ticks; ++i) {
            SearchHarvester(pageCounter, keyword, demo.Host(), fetch, workList, status);
        }
    }
    void Detail(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            DetailHarvester(fetch, workList, companyList, status);
    }
    // The path and query of the last request the site received.
    std::string LastRequest() { return demo.Site().Requests().back(); }
    const demo::Company& CompanyAt(const std::vector<int>& ids, std::size_t listing) {
        return *demo.Site().Data().Find(ids.at(listing));
    }
    void AddWork(const Text& title, const Text& url) {
        int row = workList.AppendRow();
        workList.SetCellText(row, 0, title);
        workList.SetCellText(row, 1, url);
    }

    testing::DemoDirectory demo;
    PageFetch fetch = [](const Text& url) { return PageFetcher(url); };
    std::int32_t pageCounter = 0;
    ReportList workList{{Gbk(u"搜索结果"), Gbk(u"地址")}};
    ReportList companyList{{"0", "1", "2", "3", "4", "5", "6"}};
    StatusTexts status;
};

TEST_F(HarvestTest, PatternsAreTheSitesMarkup) {
    EXPECT_EQ(CompanyPagePattern().size(), 576U);
}

TEST_F(HarvestTest, FirstTickAppendsTheListingsOfPageOne) {
    Search(kMedical);
    EXPECT_EQ(LastRequest(),
              "/search/index.php?_d=company&_a=company_s_search&f=search&terms="
              "%E5%8C%BB%E7%96%97%E5%99%A8%E6%A2%B0&p=1");
    ASSERT_EQ(workList.RowCount(), 20);
    const std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    for (int row = 0; row < 20; ++row) {
        const demo::Company& company = CompanyAt(ids, row);
        EXPECT_EQ(workList.GetCellText(row, 0), GbkFromUtf8(company.title));
        EXPECT_EQ(workList.GetCellText(row, 1), demo.CompanyUrl(company.id));
    }
    EXPECT_EQ(status.StatusText(0), Gbk(u"搜索结果：20条"));
    Search(kMedical);
    EXPECT_EQ(status.StatusText(0), Gbk(u"搜索结果：40条")) << "the count of the whole list";
}

TEST_F(HarvestTest, PageCounterRunsOnAcrossKeywords) {
    Search(kMedical, 7);
    Search(Gbk(u"机械"));
    EXPECT_EQ(
        LastRequest(),
        "/search/index.php?_d=company&_a=company_s_search&f=search&terms=%E6%9C%BA%E6%A2%B0&p=8");
    Search("");
    EXPECT_NE(LastRequest().find("&terms=&p=9"), std::string::npos);
}

TEST_F(HarvestTest, CompanyListedOnTwoPagesGetsTwoRows) {
    const std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    std::size_t first = 0;
    while (!demo::IsListedTwice(ids.at(first)))
        ++first;
    const int pages = static_cast<int>((first + demo::kRepeatDistance) / 20 + 1);
    Search(kMedical, pages);
    const Text url = demo.CompanyUrl(ids[first]);
    int rows = 0;
    for (int row = 0; row < workList.RowCount(); ++row)
        rows += workList.GetCellText(row, 1) == url;
    EXPECT_EQ(rows, 2);
}

TEST_F(HarvestTest, EmptyOrFailedPagesAddNothingAndAreNotAskedAgain) {
    const std::size_t listed = demo.Site().Data().Search("医疗器械").size();
    pageCounter = static_cast<std::int32_t>((listed + 19) / 20);
    Search(kMedical);
    EXPECT_EQ(workList.RowCount(), 0);
    EXPECT_EQ(status.StatusText(0), Gbk(u"搜索结果：0条"));

    // The directory goes away: the page is used up all the same.
    std::int32_t before = pageCounter;
    demo.Site().Stop();
    Search(kMedical);
    EXPECT_EQ(pageCounter, before + 1);
    EXPECT_EQ(workList.RowCount(), 0);
    EXPECT_EQ(status.StatusText(0), Gbk(u"搜索结果：0条"));
}

TEST_F(HarvestTest, DetailStepWithoutSelectionDownloadsNothingAndSelectsRowZero) {
    Detail();
    EXPECT_EQ(workList.SelectedRow(), -1) << "an empty work list keeps no selection";
    EXPECT_EQ(status.StatusText(1), Gbk(u"名录搜索结果：0条"));
    Search(kMedical);
    const std::size_t requests = demo.Site().Requests().size();
    Detail();
    EXPECT_EQ(demo.Site().Requests().size(), requests) << "an empty address reaches no server";
    EXPECT_EQ(workList.SelectedRow(), 0);
    EXPECT_EQ(companyList.RowCount(), 0);
    Detail();
    EXPECT_EQ(workList.SelectedRow(), 1);
    ASSERT_EQ(companyList.RowCount(), 1);
}

TEST_F(HarvestTest, DetailStepFillsTheSevenColumnsFromTheCompanyPage) {
    const demo::Company& company = *demo.Site().Data().Find(1);
    AddWork(GbkFromUtf8(company.title), demo.CompanyUrl(1));
    workList.SelectRow(0);
    Detail();
    ASSERT_EQ(companyList.RowCount(), 1);
    const std::string fields[] = {company.name,   company.contact, company.telephone,
                                  company.mobile, company.fax,     company.email + "?",
                                  company.address};
    for (int column = 0; column < 7; ++column) {
        EXPECT_EQ(companyList.GetCellText(0, column), GbkFromUtf8(fields[column])) << column;
    }
    EXPECT_EQ(status.StatusText(1), Gbk(u"名录搜索结果：1条"));
}

TEST_F(HarvestTest, CursorWaitsOnTheLastRowAndSkipsListedTitles) {
    const demo::Company& company = *demo.Site().Data().Find(1);
    AddWork(GbkFromUtf8(company.name), demo.CompanyUrl(1));
    workList.SelectRow(0);
    Detail(3);
    EXPECT_EQ(workList.SelectedRow(), 0);
    EXPECT_EQ(companyList.RowCount(), 1);
    const auto requests = demo.Site().Requests();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "/company/1.html"), 3)
        << "the waiting cursor downloads its row on every step";

    // The step that finds a new row still downloads the waiting one, then moves on.
    AddWork(GbkFromUtf8(demo.Site().Data().Find(2)->name), demo.CompanyUrl(2));
    Detail();
    EXPECT_EQ(workList.SelectedRow(), 1);
    EXPECT_EQ(companyList.RowCount(), 1);
    Detail();
    EXPECT_EQ(companyList.RowCount(), 2);
}

TEST_F(HarvestTest, TitlesDifferingOnlyInLetterCaseAreOneCompany) {
    // A listed "ACME Ltd" makes "acme ltd" a duplicate, but not "ACME".
    companyList.SetCellText(companyList.AppendRow(), 0, "ACME Ltd");
    AddWork("acme ltd", demo.CompanyUrl(1));
    AddWork("ACME", demo.CompanyUrl(2));
    workList.SelectRow(0);
    Detail(2);
    ASSERT_EQ(companyList.RowCount(), 2);
    EXPECT_EQ(companyList.GetCellText(1, 0), GbkFromUtf8(demo.Site().Data().Find(2)->name));
}

TEST_F(HarvestTest, CompanyWhoseNameDiffersFromItsTitleIsAppendedOnEveryVisit) {
    int id = 1;
    while (!demo::HasShortTitle(id))
        ++id;
    const demo::Company& company = *demo.Site().Data().Find(id);
    ASSERT_NE(company.title, company.name);
    AddWork(GbkFromUtf8(company.title), demo.CompanyUrl(id));
    workList.SelectRow(0);
    Detail(3);
    EXPECT_EQ(companyList.RowCount(), 3);
}

TEST_F(HarvestTest, RoughCompanyPagesAddNothingButTheCursorMovesOn) {
    int missing = 1;
    while (!demo::IsPageMissing(missing))
        ++missing;
    int broken = 1;
    while (!demo::HasLineFeed(broken))
        ++broken;
    int withCarriageReturn = 1;
    while (!demo::HasCarriageReturn(withCarriageReturn))
        ++withCarriageReturn;
    AddWork("missing", demo.CompanyUrl(missing));
    AddWork("broken", demo.CompanyUrl(broken));
    AddWork("cr", demo.CompanyUrl(withCarriageReturn));
    AddWork("end", "");
    workList.SelectRow(0);
    Detail(3);
    EXPECT_EQ(workList.SelectedRow(), 3);
    ASSERT_EQ(companyList.RowCount(), 1);
    EXPECT_NE(companyList.GetCellText(0, 6).find('\r'), std::string::npos);
}

TEST_F(HarvestTest, AfterClearingTheWalkStartsAgainAtRowZero) {
    Search(kMedical);
    Detail(3);
    workList.DeleteAllRows();
    companyList.DeleteAllRows();
    Detail();
    EXPECT_EQ(workList.SelectedRow(), -1);
    Search(kMedical);
    Detail();
    EXPECT_EQ(workList.SelectedRow(), 0);
    Detail();
    EXPECT_EQ(companyList.RowCount(), 1) << "nothing counts as a duplicate any more";
}

// A page may hold the company block twice: the first is taken when the title
// is new, the second only when the first's name differs from the title.
TEST(CompanyPageTwiceTest, SecondBlockIsSkippedWhenTheFirstMatchesTheTitle) {
    auto block = [](const char* name) {
        return std::string("<div class=\"mp4\"><b>") + name +
               "</b><br><br><span class=\"mtext\">x</span><br><br></div>\n<div class=\"mp5\">"
               "<ul><li class=\"mp6\">电话：</li><li class=\"mp7\">1</li></ul>"
               "<ul><li class=\"mp6\">手机：</li><li class=\"mp7\">2</li></ul>"
               "<ul><li class=\"mp6\">传真：</li><li class=\"mp7\">3</li></ul>"
               "<ul><li class=\"mp6\">邮件：</li><li class=\"mp7\"><a href=\"mailto:a@example.cn?"
               "subject=%C0%B4%D7%D4%C9%FA%D2%E2%B1%A6%D3%C3%BB%A7%B5%C4%D1%AF%C5%CC\" "
               "class=\"orange\" target=_blank>a@example.cn</a></li></ul>"
               "<ul><li class=\"mp6\">地址：</li><li class=\"mp7\">4</li></ul>\n";
    };
    httplib::Server server;
    server.Get("/same.html", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(block("ACME") + block("Other"), "text/html; charset=utf-8");
    });
    server.Get("/differs.html", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(block("Other") + block("Other"), "text/html; charset=utf-8");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    PageFetch fetch = [](const Text& url) { return PageFetcher(url); };
    ReportList workList{{"title", "url"}};
    ReportList companyList{{"0", "1", "2", "3", "4", "5", "6"}};
    StatusTexts status;
    for (const char* path : {"/same.html", "/differs.html"}) {
        int row = workList.AppendRow();
        workList.SetCellText(row, 0, "ACME");
        workList.SetCellText(row, 1, base + path);
    }
    workList.SelectRow(0);
    DetailHarvester(fetch, workList, companyList, status);
    ASSERT_EQ(companyList.RowCount(), 1);
    EXPECT_EQ(companyList.GetCellText(0, 0), "ACME");

    companyList.DeleteAllRows();
    DetailHarvester(fetch, workList, companyList, status);
    EXPECT_EQ(companyList.RowCount(), 2) << "neither block's name is the title";
    server.stop();
    thread.join();
}

}  // namespace
}  // namespace lodexa
