// A harvest left running for hours: a page that fails while the site answers
// is given up, shown, kept over a restart and taken again once it mends;
// nothing unexported goes without a question; "清空" empties every figure;
// a keyword the site cannot be sent, and one already harvested, are told.

#include "session/harvest_session.h"

#include <gtest/gtest.h>

#include <memory>

#include "demo/directory.h"
#include "demo/rough_edges.h"
#include "platform/gbk.h"
#include "tests/support/case_name.h"
#include "tests/support/demo_directory.h"
#include "tests/support/event_loop.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_harvest.h"

namespace lodexa {
namespace {

using testing::HarvestToTheEnd;
using testing::RunSessionUntil;
using testing::StatusOf;

// The first listing of "医疗器械" among 600 companies whose page is as plain
// as pages come.
int PlainCompany() {
    for (int id : demo::Directory(600).Search("医疗器械")) {
        if (!demo::IsPageMissing(id) && !demo::HasLineFeed(id) && !demo::IsListedTwice(id) &&
            !demo::IsUpperCaseTwin(id) && !demo::HasShortTitle(id))
            return id;
    }
    ADD_FAILURE() << "no plain company";
    return 0;
}

int MissingPages(const std::vector<int>& ids) {
    return static_cast<int>(std::count_if(ids.begin(), ids.end(), demo::IsPageMissing));
}

using testing::ProgramRun;

// A company page that answers HTTP 500 every time while the rest of the site
// answers: given up after its tries and shown as not downloaded, which the
// end says; "搜  索" then takes it again first. The failure is kept over a
// restart, and "重新下载失败项" takes the company in once the page mends.
TEST(FailingPageTest, IsGivenUpShownKeptAndTakenAgainOnceItMends) {
    const int failing = PlainCompany();
    testing::DemoDirectory demo({.companyCount = 600, .failingCompany = failing});
    testing::TempFolder folder;
    const auto journal = folder.Path() / "journal.sqlite";
    const std::vector<int> ids = demo.Site().Data().Search("医疗器械");
    const Text failingUrl = demo.CompanyUrl(failing);
    const Text failed = DecimalText(MissingPages(ids) + 1) + Gbk(u"家未能下载");
    auto asked = [&] {
        const auto requests = demo.Site().Requests();
        return std::count(requests.begin(), requests.end(),
                          "/company/" + std::to_string(failing) + ".html");
    };

    testing::ScriptedDialogs dialogs;
    auto run = std::make_unique<ProgramRun>(dialogs, demo.Host(), journal);
    ASSERT_TRUE(HarvestToTheEnd(run->session, run->clock));
    const Text ended = StatusOf(run->session, StatusPart::Progress);
    EXPECT_TRUE(ended.starts_with(Gbk(u"采集结束；") + failed)) << ended;
    EXPECT_EQ(asked(), 3) << "three tries, then given up";

    ASSERT_TRUE(HarvestToTheEnd(run->session, run->clock));
    EXPECT_EQ(asked(), 6) << "the next search took the failed company again first";
    EXPECT_EQ(StatusOf(run->session, StatusPart::Progress), ended);
    run.reset();

    testing::ScriptedDialogs next;
    next.SetNextAnswer(MessageAnswer::Yes);
    run = std::make_unique<ProgramRun>(next, demo.Host(), journal);
    ASSERT_EQ(next.messages.size(), 1u);
    EXPECT_TRUE(next.messages[0].text.starts_with(Gbk(u"上次采集已完成：")));
    EXPECT_EQ(StatusOf(run->session, StatusPart::Progress), ended)
        << "the failures and the end come back as they were";

    demo.Site().MendPages();
    run->session.RetakeFailed();
    ASSERT_TRUE(RunSessionUntil(run->session, run->clock, [&] { return !run->session.Running(); }));
    // Once more, and maybe again as the page known to work when the retaken
    // missing pages, failing in a row, made the program ask whether the site answers.
    EXPECT_GE(asked(), 7);
    EXPECT_LE(asked(), 8);
    const ReportList& companies = run->session.List(ListId::CompanyList);
    const Text name = GbkFromUtf8(demo.Site().Data().Find(failing)->name);
    EXPECT_NE(companies.FindRow(name), -1) << "taken in once it mended";
    EXPECT_TRUE(
        StatusOf(run->session, StatusPart::Progress)
            .starts_with(Gbk(u"采集结束；") + DecimalText(MissingPages(ids)) + Gbk(u"家未能下载")))
        << "only the pages the site never had are left";
}

struct ClearCase {
    const char* name;
    // Fills the company list, and exports what it should.
    std::function<void(HarvestSession& session, testing::ScriptedDialogs& dialogs,
                       testing::TempFolder& folder)>
        fill;
    bool asked;
};

class ClearTest : public ::testing::TestWithParam<ClearCase> {};

// "清空" asks first only when companies were never exported; "否" keeps the
// lists, "是" empties them with every figure the window shows.
TEST_P(ClearTest, AsksOnlyWhenCompaniesAreUnexported) {
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    testing::TempFolder folder;
    HarvestSession session(clock, dialogs, testing::SetupFor("127.0.0.1:1"));
    GetParam().fill(session, dialogs, folder);
    const std::size_t before = dialogs.messages.size();
    const int companies = session.List(ListId::CompanyList).RowCount();

    if (GetParam().asked) {
        dialogs.SetNextAnswer(MessageAnswer::No);
        session.Clear();
        ASSERT_EQ(dialogs.messages.size(), before + 1);
        EXPECT_EQ(dialogs.messages.back().text, Gbk(u"名录中还有 ") + DecimalText(companies) +
                                                    Gbk(u" 家公司尚未导出，确定清空吗？"));
        EXPECT_EQ(dialogs.messages.back().defaultAnswer, MessageAnswer::No);
        EXPECT_EQ(session.List(ListId::CompanyList).RowCount(), companies) << "否 keeps them";
        dialogs.SetNextAnswer(MessageAnswer::Yes);
    }
    session.Clear();
    EXPECT_EQ(dialogs.messages.size(), before + (GetParam().asked ? 2 : 0));
    EXPECT_EQ(session.List(ListId::CompanyList).RowCount(), 0);
    for (StatusPart part : {StatusPart::WorkCount, StatusPart::CompanyCount, StatusPart::Progress})
        EXPECT_EQ(StatusOf(session, part), Text());
}

void ListTwo(HarvestSession& session) {
    session.List(ListId::CompanyList).AppendRows({{"A"}, {"B"}});
    session.Status().SetStatusText(StatusPart::CompanyCount, Gbk(u"名录搜索结果：2条"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearTest,
    ::testing::Values(ClearCase{"nothing_listed", [](auto&, auto&, auto&) {}, false},
                      ClearCase{"everything_exported",
                                [](HarvestSession& session, testing::ScriptedDialogs& dialogs,
                                   testing::TempFolder& folder) {
                                    ListTwo(session);
                                    dialogs.SetNextFileName(folder.File("list.txt"));
                                    session.TextExport();
                                    ASSERT_TRUE(testing::RunUntil(
                                        [&] { return session.Note().starts_with(Gbk(u"已导出")); },
                                        30000));
                                },
                                false},
                      ClearCase{"companies_not_exported",
                                [](HarvestSession& session, auto&, auto&) { ListTwo(session); },
                                true}),
    testing::CaseName());

// "清空" in the middle of a harvest starts every figure afresh: no count, no
// pace measured over rows that went with the lists.
TEST(ClearDuringAHarvestTest, PaceStartsAfresh) {
    testing::DemoDirectory demo({.companyCount = 600, .latency = std::chrono::milliseconds(1)});
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session(clock, dialogs, testing::SetupFor(demo.Host()));
    std::vector<Text> shown;
    session.Status().SetListener([&](StatusPart part) {
        if (part == StatusPart::Progress) shown.push_back(StatusOf(session, part));
    });
    session.Search();
    ASSERT_TRUE(RunSessionUntil(
        session, clock, [&] { return session.List(ListId::WorkList).SelectedRow() >= 60; }));
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    session.Clear();
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return !session.CommandsWait(); }));
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] { return !session.Running(); }));
    for (const Text& text : shown)
        EXPECT_FALSE(TextContains(text, Gbk(u"每分钟-"))) << text;
}

class SessionKeywordTest : public ::testing::Test {
protected:
    testing::DemoDirectory demo{{.companyCount = 3}};
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session{clock, dialogs, testing::SetupFor(demo.Host())};
};

// A keyword holding a character GBK cannot hold would reach the site as "?":
// it is not searched, and the character is named.
TEST_F(SessionKeywordTest, CharacterGbkCannotHoldIsNamedAndNothingIsSearched) {
    session.SetKeyword(u"医疗\U0001F600");
    EXPECT_EQ(session.Note(), Gbk(u"关键词中有无法搜索的字符（U+1F600），请修改关键词"));
    session.Search();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(TextContains(dialogs.messages[0].text, "U+1F600"));
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Stop);
    EXPECT_FALSE(session.Running());
    testing::LetRun(session, clock, 20);
    EXPECT_TRUE(demo.Site().Requests().empty());

    session.SetKeyword(u"");
    EXPECT_EQ(session.Note(), Text());
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(HarvestToTheEnd(session, clock));
    EXPECT_EQ(session.List(ListId::CompanyList).RowCount(), 3);
}

// An empty keyword, or one of spaces, would harvest the whole directory: the
// user is asked first, "否" the default, and nothing is asked of the site
// unless the answer is "是".
TEST_F(SessionKeywordTest, EmptyKeywordAsksBeforeSearchingTheWholeDirectory) {
    session.SetKeyword(u" \u3000 ");
    dialogs.SetNextAnswer(MessageAnswer::No);
    session.Search();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, Gbk(u"关键词为空，将采集名录中的全部公司，确定吗？"));
    EXPECT_EQ(dialogs.messages[0].defaultAnswer, MessageAnswer::No);
    EXPECT_FALSE(session.Running());
    testing::LetRun(session, clock, 20);
    EXPECT_TRUE(demo.Site().Requests().empty());

    session.SetKeyword(u"");
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(HarvestToTheEnd(session, clock));
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(session.List(ListId::CompanyList).RowCount(), 3);
}

// Searching a keyword whose harvest is complete asks the site for nothing
// and says so; another keyword starts afresh.
TEST_F(SessionKeywordTest, SameKeywordAfterACompleteHarvestSaysSo) {
    session.SetKeyword(u"");
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    ASSERT_TRUE(HarvestToTheEnd(session, clock));
    ASSERT_TRUE(StatusOf(session, StatusPart::Progress).starts_with(Gbk(u"采集完成")));
    const std::size_t requests = demo.Site().Requests().size();

    session.Search();
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(session.Note(), Gbk(u"关键词“”已采集完成；换一个关键词或清空后可重新采集"));
    testing::LetRun(session, clock, 20);
    EXPECT_EQ(demo.Site().Requests().size(), requests);

    session.SetKeyword(u"医疗器械");
    ASSERT_TRUE(HarvestToTheEnd(session, clock));
    EXPECT_GT(demo.Site().Requests().size(), requests);
}

}  // namespace
}  // namespace lodexa
