// What a harvest could not take is listed where the user can see it: each
// company once, however many keywords listed it, with its page's address,
// why and its keyword; counted once; gone once the company is taken after
// all; kept by the journal.

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <vector>

#include "core/company.h"
#include "platform/gbk.h"
#include "session/harvest_session.h"
#include "tests/support/case_name.h"
#include "tests/support/event_loop.h"
#include "tests/support/scripted_site.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_folder.h"

namespace lodexa {
namespace {

using testing::ScriptedSite;

// The rows of the list of companies not taken, in any order.
std::set<std::vector<Text>> RowsOf(const ReportList& list) {
    std::set<std::vector<Text>> rows;
    for (int row = 0; row < list.RowCount(); ++row) {
        std::vector<Text> cells;
        for (int column = 0; column < list.ColumnCount(); ++column)
            cells.push_back(list.GetCellText(row, column));
        rows.insert(std::move(cells));
    }
    return rows;
}

TEST(NotTakenTest, EachCompanyNotTakenIsListedOnceWithWhyAndKept) {
    std::atomic<bool> mended = false;
    ScriptedSite site(30, [&](const ScriptedSite::Asked& asked) {
        if (asked.listing == 5 && !mended) return 404;
        // Given up under the first keyword, downloaded under the second.
        if (asked.listing == 8 && asked.before < 3) return 500;
        return 0;
    });
    site.ServeWithoutCompany(7);
    auto row = [&](int listing, std::u16string_view why) {
        return std::vector<Text>{GbkFromUtf8(site.CompanyOf(listing).title),
                                 "http://" + site.Host() + site.PathOf(listing), Gbk(why),
                                 Gbk(u"口罩")};
    };
    const std::set<std::vector<Text>> both = {row(5, u"HTTP 404"), row(7, u"网页中没有公司信息")};
    testing::TempFolder folder;
    const auto journal = folder.Path() / "journal.sqlite";
    {
        testing::ScriptedDialogs dialogs;
        testing::ProgramRun run(dialogs, site.Host(), journal);
        dialogs.SetNextKeywords(KeywordLines{u"口罩", u"手套"});
        run.session.EditKeywordQueue();
        ASSERT_TRUE(testing::HarvestToTheEnd(run.session, run.clock));
        EXPECT_EQ(testing::StatusOf(run.session, StatusPart::Progress),
                  Gbk(u"2个关键词采集结束；1家未能下载；进度：60/60；重复27家，无法识别1家"))
            << "each company counted once across the keywords";
        EXPECT_EQ(RowsOf(run.session.NotTakenList()), both);
        ASSERT_TRUE(testing::RunUntil([&] { return run.session.JournalWritten(); }, 30000));
    }

    mended = true;
    testing::ScriptedDialogs dialogs;
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    testing::ProgramRun run(dialogs, site.Host(), journal);
    HarvestSession& session = run.session;
    testing::ManualClock& clock = run.clock;
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              Gbk(u"上次采集已完成：\r\n关键词“口罩”等2个，已采集 28 家公司，其中 28 家尚未导出，"
                  u"1家未能下载。\r\n是否恢复？"))
        << "the question tells the harvest as it was";
    EXPECT_EQ(RowsOf(session.NotTakenList()), both) << "kept by the journal";
    session.RetakeFailed();
    ASSERT_TRUE(testing::RunSessionUntil(session, clock, [&] { return !session.Running(); }));
    EXPECT_EQ(RowsOf(session.NotTakenList()), (std::set{row(7, u"网页中没有公司信息")}))
        << "taken after all, the company leaves the list";
    EXPECT_EQ(testing::StatusOf(session, StatusPart::Progress),
              Gbk(u"2个关键词采集完成；进度：60/60；重复27家，无法识别1家"));
}

struct KeywordPagesCase {
    const char* name;
    // Requests of result page 2 answered 500, from the first.
    int failing;
    std::u16string ended;
    // Result page 2 asked for in all, once mended and taken again.
    int asked;
};

class KeywordPagesTest : public ::testing::TestWithParam<KeywordPagesCase> {};

// Result pages given up on stay with their keyword when the queue goes on:
// counted, and taken again with their own keyword.
TEST_P(KeywordPagesTest, ResultPagesGivenUpStayWithTheirKeyword) {
    std::atomic<bool> mended = false;
    ScriptedSite site(60, [&](const ScriptedSite::Asked& asked) {
        return asked.page == 2 && asked.before < GetParam().failing && !mended ? 500 : 0;
    });
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session(clock, dialogs, testing::SetupFor(site.Host()));
    dialogs.SetNextKeywords(KeywordLines{u"口罩", u"手套"});
    session.EditKeywordQueue();
    ASSERT_TRUE(testing::HarvestToTheEnd(session, clock));
    EXPECT_TRUE(testing::StatusOf(session, StatusPart::Progress).starts_with(Gbk(GetParam().ended)))
        << Utf8FromGbk(testing::StatusOf(session, StatusPart::Progress));

    mended = true;
    session.RetakeFailed();
    ASSERT_TRUE(testing::RunSessionUntil(session, clock, [&] { return !session.Running(); }));
    EXPECT_EQ(site.TimesAsked("p=2"), GetParam().asked);
    const ReportList& work = session.List(ListId::WorkList);
    ASSERT_EQ(work.RowCount(), 120) << "every listing of both keywords";
    int gloves = 0;
    for (int row = 0; row < work.RowCount(); ++row)
        gloves += work.GetCellText(row, kListingKeyword) == Gbk(u"手套");
    EXPECT_EQ(gloves, 60) << "each listing under the keyword that listed it";
    EXPECT_TRUE(
        testing::StatusOf(session, StatusPart::Progress).starts_with(Gbk(u"2个关键词采集完成")));
}

INSTANTIATE_TEST_SUITE_P(Pages, KeywordPagesTest,
                         ::testing::Values(KeywordPagesCase{"failing_under_the_first_keyword_only",
                                                            3, u"2个关键词采集结束；1页未能下载",
                                                            5},
                                           KeywordPagesCase{"failing_under_both", 1000,
                                                            u"2个关键词采集结束；2页未能下载", 8}),
                         testing::CaseName());

}  // namespace
}  // namespace lodexa
