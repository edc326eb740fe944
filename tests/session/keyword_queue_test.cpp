// A queue of keywords: "搜  索" harvests each keyword to its end, then the
// next, into the one company list; a stop keeps its place; what the dialog
// gives is cleaned of blank lines, repeats and keywords that cannot be
// searched.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo/rough_edges.h"
#include "harvest/keyword_encoder.h"
#include "platform/codepage.h"
#include "platform/gbk.h"
#include "session/harvest_session.h"
#include "tests/support/case_name.h"
#include "tests/support/demo_directory.h"
#include "tests/support/event_loop.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/session_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_harvest.h"

namespace lodexa {
namespace {

using testing::RunSessionUntil;

const std::vector<std::u16string> kKeywords = {u"医用口罩", u"医疗器械", u"液压机"};

// The keyword as the result pages' addresses carry it.
std::string Term(std::u16string_view keyword) {
    return KeywordEncoder(Gbk(keyword));
}

// The keyword of each result page asked for, in the order asked.
std::vector<std::string> SearchedTerms(testing::DemoDirectory& demo) {
    std::vector<std::string> terms;
    for (const std::string& request : demo.Site().Requests()) {
        const auto at = request.find("terms=");
        if (at == std::string::npos) continue;
        const std::string term = request.substr(at + 6, request.find('&', at) - at - 6);
        if (terms.empty() || terms.back() != term) terms.push_back(term);
    }
    return terms;
}

class KeywordQueueTest : public ::testing::Test {
protected:
    KeywordQueueTest() : session(clock, dialogs, testing::SetupFor(demo.Host())) {}

    void SetQueue(const KeywordLines& lines) {
        dialogs.SetNextKeywords(lines);
        session.EditKeywordQueue();
    }
    Text Progress() { return testing::StatusOf(session, StatusPart::Progress); }

    testing::DemoDirectory demo{demo::SiteOptions{.companyCount = 600}};
    testing::ManualClock clock;
    testing::ScriptedDialogs dialogs;
    HarvestSession session;
};

// Three keywords, the harvest stopped in the second and started again: each
// keyword's result pages are asked for in turn, the next only once every
// company of the one before was taken, and the company list holds every
// company once.
TEST_F(KeywordQueueTest, HarvestsEachKeywordInTurnAndGoesOnFromAStop) {
    SetQueue({u" 医用口罩 ", u"", u"医疗器械", u"液压机", u"医用口罩"});
    ASSERT_EQ(dialogs.keywordPrefills, (std::vector<KeywordLines>{{u"医疗器械"}}))
        << "prefilled with the keyword";
    EXPECT_EQ(session.Queue().Size(), 3) << "blank lines and repeats left out";
    EXPECT_EQ(session.Keyword(), Gbk(u"医用口罩"));
    std::vector<Text> keywords;
    QObject::connect(&session, &HarvestSession::KeywordChanged,
                     [&] { keywords.push_back(session.Keyword()); });

    session.Search();
    EXPECT_TRUE(Progress().starts_with(Gbk(u"关键词 1/3"))) << Utf8FromGbk(Progress());
    ASSERT_TRUE(RunSessionUntil(session, clock, [&] {
        return session.Keyword() == Gbk(u"医疗器械") &&
               session.List(ListId::WorkList).RowCount() >
                   static_cast<int>(demo.Site().Data().Search("医用口罩").size());
    }));
    session.Stop();
    testing::LetRun(session, clock, 20);
    EXPECT_FALSE(session.Running());
    EXPECT_EQ(session.Keyword(), Gbk(u"医疗器械")) << "a stop keeps the queue's place";
    EXPECT_TRUE(Progress().starts_with(Gbk(u"关键词 2/3；"))) << Utf8FromGbk(Progress());

    ASSERT_TRUE(testing::HarvestToTheEnd(session, clock));
    EXPECT_EQ(keywords, (std::vector<Text>{Gbk(u"医疗器械"), Gbk(u"液压机")}));
    EXPECT_EQ(SearchedTerms(demo),
              (std::vector<std::string>{Term(u"医用口罩"), Term(u"医疗器械"), Term(u"液压机")}))
        << "each keyword's pages together, in the queue's order";

    std::vector<int> listed;
    for (const std::u16string& keyword : kKeywords) {
        for (const int id : demo.Site().Data().Search(Utf8FromGbk(Gbk(keyword))))
            listed.push_back(id);
    }
    const ReportList& work = session.List(ListId::WorkList);
    ASSERT_EQ(work.RowCount(), static_cast<int>(listed.size()));
    for (int row = 0; row < work.RowCount(); ++row)
        ASSERT_EQ(work.GetCellText(row, 1), demo.CompanyUrl(listed[static_cast<std::size_t>(row)]));
    EXPECT_EQ(testing::Names(session.List(ListId::CompanyList)),
              testing::CompaniesOfKeywords(demo, kKeywords));
    EXPECT_TRUE(Progress().starts_with(Gbk(u"3个关键词采集"))) << Utf8FromGbk(Progress());

    // A company page is asked for only after every company of the keyword
    // before it was taken: the next keyword's first result page follows them.
    const std::vector<std::string> requests = demo.Site().Requests();
    const auto firstOf = [&](const std::u16string& keyword) {
        const std::string term = "terms=" + Term(keyword) + "&";
        return std::find_if(requests.begin(), requests.end(), [&](const std::string& r) {
            return r.find(term) != std::string::npos;
        });
    };
    for (std::size_t k = 0; k + 1 < kKeywords.size(); ++k) {
        const auto next = firstOf(kKeywords[k + 1]);
        for (const int id : demo.Site().Data().Search(Utf8FromGbk(Gbk(kKeywords[k])))) {
            const std::string page = "/company/" + std::to_string(id) + ".html";
            EXPECT_NE(std::find(requests.begin(), next, page), next) << page;
        }
    }
}

struct GivenAfterCase {
    const char* name;
    KeywordLines lines;
    // The keywords searched after the queue was given, in order.
    std::vector<std::u16string> searched;
};

class QueueGivenAfterAHarvestTest : public KeywordQueueTest,
                                    public ::testing::WithParamInterface<GivenAfterCase> {};

// A queue given after a harvest is harvested from its first keyword, each in
// turn, the keyword harvested before too; the end names how many keywords
// were harvested, and "搜  索" after it asks for nothing more.
TEST_P(QueueGivenAfterAHarvestTest, HarvestsEveryKeywordItIsGiven) {
    session.SetKeyword(u"液压机");
    ASSERT_TRUE(testing::HarvestToTheEnd(session, clock));
    const std::size_t before = demo.Site().Requests().size();
    SetQueue(GetParam().lines);
    EXPECT_EQ(session.Keyword(), Gbk(GetParam().searched.front()));

    ASSERT_TRUE(testing::HarvestToTheEnd(session, clock));
    std::vector<std::string> terms;
    for (const std::u16string& keyword : GetParam().searched)
        terms.push_back(Term(keyword));
    std::vector<std::string> searched = SearchedTerms(demo);
    searched.erase(searched.begin());
    EXPECT_EQ(searched, terms) << "each keyword's pages together, in the queue's order";
    EXPECT_GT(demo.Site().Requests().size(), before);
    const Text harvested =
        DecimalText(static_cast<int>(GetParam().searched.size())) + Gbk(u"个关键词采集");
    EXPECT_TRUE(Progress().starts_with(harvested)) << Utf8FromGbk(Progress());

    const std::size_t asked = demo.Site().Requests().size();
    session.Search();
    testing::LetRun(session, clock, 20);
    const std::vector<std::string> requests = demo.Site().Requests();
    for (std::size_t i = asked; i < requests.size(); ++i)
        EXPECT_TRUE(requests[i].starts_with("/company/")) << "only what failed: " << requests[i];
}

INSTANTIATE_TEST_SUITE_P(Queues, QueueGivenAfterAHarvestTest,
                         ::testing::Values(GivenAfterCase{"two_keywords_the_last_one_harvested",
                                                          {u"医用口罩", u"液压机"},
                                                          {u"医用口罩", u"液压机"}},
                                           GivenAfterCase{
                                               "repeats_and_a_keyword_that_cannot_be_searched",
                                               {u"医疗器械", u"医用口罩", u"液压机\U0001F600",
                                                u"医疗器械", u"液压机"},
                                               {u"医疗器械", u"医用口罩", u"液压机"}}),
                         testing::CaseName());

// A queue given and kept over a restart before "搜  索" is harvested from its
// first keyword in the next run, the keyword harvested before too.
TEST(QueueOverARestartTest, QueueGivenBeforeARestartHarvestsEveryKeyword) {
    testing::DemoDirectory demo{demo::SiteOptions{.companyCount = 600}};
    testing::TempFolder folder;
    const auto journal = folder.Path() / "journal.sqlite";
    {
        testing::ScriptedDialogs dialogs;
        testing::ProgramRun run(dialogs, demo.Host(), journal);
        run.session.SetKeyword(u"液压机");
        ASSERT_TRUE(testing::HarvestToTheEnd(run.session, run.clock));
        dialogs.SetNextKeywords(KeywordLines{u"液压机", u"医用口罩"});
        run.session.EditKeywordQueue();
        ASSERT_TRUE(testing::RunUntil([&] { return run.session.JournalWritten(); }, 30000));
    }
    testing::ScriptedDialogs dialogs;
    dialogs.SetNextAnswer(MessageAnswer::Yes);
    testing::ProgramRun run(dialogs, demo.Host(), journal);
    ASSERT_TRUE(testing::HarvestToTheEnd(run.session, run.clock));
    EXPECT_EQ(SearchedTerms(demo), (std::vector<std::string>{Term(u"液压机"), Term(u"医用口罩")}));
    const std::vector<std::string> requests = demo.Site().Requests();
    const std::string firstPage = "terms=" + Term(u"液压机") + "&p=1";
    EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                            [&](const std::string& r) { return r.ends_with(firstPage); }),
              2)
        << "harvested in both runs";
}

struct QueueCase {
    const char* name;
    KeywordLines lines;
    // The queue's keywords; none when the lines leave a single keyword.
    std::vector<std::u16string> queue;
    std::u16string keyword;
    std::u16string note;
};

class QueueLinesTest : public KeywordQueueTest, public ::testing::WithParamInterface<QueueCase> {};

TEST_P(QueueLinesTest, LinesBecomeTheQueue) {
    SetQueue(GetParam().lines);
    std::vector<Text> queue;
    for (const std::u16string& keyword : GetParam().queue)
        queue.push_back(Gbk(keyword));
    EXPECT_EQ(session.Queue().Keywords(), queue);
    EXPECT_EQ(session.Keyword(), Gbk(GetParam().keyword));
    EXPECT_EQ(session.Note(), Gbk(GetParam().note));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QueueLinesTest,
    ::testing::Values(QueueCase{"blank_lines_spaces_and_repeats_left_out",
                                {u"\u3000医用口罩", u"  ", u"液压机\r", u"医用口罩"},
                                {u"医用口罩", u"液压机"},
                                u"医用口罩",
                                u""},
                      QueueCase{"keyword_gbk_cannot_hold_named_and_skipped",
                                {u"医用口罩", u"口罩\U0001F600", u"液压机"},
                                {u"医用口罩", u"液压机"},
                                u"医用口罩",
                                u"已跳过无法搜索的关键词：“口罩?”（U+1F600）"},
                      QueueCase{
                          "one_keyword_is_no_queue", {u"", u"液压机", u""}, {}, u"液压机", u""},
                      QueueCase{"queue_starts_at_its_first_keyword",
                                {u"液压机", u"医疗器械", u"医用口罩"},
                                {u"液压机", u"医疗器械", u"医用口罩"},
                                u"液压机",
                                u""},
                      QueueCase{"nothing_searchable_keeps_the_keyword",
                                {u"", u"\U0001F600"},
                                {},
                                u"医疗器械",
                                u"已跳过无法搜索的关键词：“?”（U+1F600）"}),
    testing::CaseName());

// The dialog opens with the queue; cancelled, it changes nothing; a keyword
// typed in the box leaves the queue.
TEST_F(KeywordQueueTest, DialogShowsTheQueueAndTypingLeavesIt) {
    SetQueue({u"液压机", u"医用口罩"});
    dialogs.SetNextKeywords(std::nullopt);
    session.EditKeywordQueue();
    EXPECT_EQ(dialogs.keywordPrefills.back(), (KeywordLines{u"液压机", u"医用口罩"}));
    EXPECT_EQ(session.Queue().Size(), 2);

    session.SetKeyword(u"液压机");
    EXPECT_EQ(session.Queue().Size(), 2) << "the queue's own keyword";
    session.SetKeyword(u"注塑机");
    EXPECT_FALSE(session.Queue().Active());
    EXPECT_EQ(session.Keyword(), Gbk(u"注塑机"));
}

}  // namespace
}  // namespace lodexa
