#pragma once
// What a harvest from the demo directory asked for and gave, in the terms the
// harvest tests check it: pages by how often they were asked for, companies by
// the listing they came from, every listing accounted for at the end.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/report_list.h"
#include "core/text.h"
#include "demo/rough_edges.h"
#include "platform/codepage.h"
#include "platform/gbk.h"
#include "session/harvest_session.h"
#include "tests/support/demo_directory.h"

namespace lodexa::testing {

// The pages a whole harvest of the listings `ids` asks for, once each: every
// company page by its path, every result page and the one past the end by
// "&p=N".
inline std::map<std::string, int> PagesOfAWholeHarvest(const std::vector<int>& ids) {
    std::map<std::string, int> pages;
    for (const int id : ids)
        ++pages["/company/" + std::to_string(id) + ".html"];
    const int resultPages = static_cast<int>((ids.size() + 19) / 20);
    for (int page = 1; page <= resultPages + 1; ++page)
        pages["&p=" + std::to_string(page)] = 1;
    return pages;
}

// How often the demo directory was asked for each page, in the same terms.
inline std::map<std::string, int> AskedPages(DemoDirectory& demo) {
    std::map<std::string, int> asked;
    for (const std::string& request : demo.Site().Requests()) {
        const auto page = request.find("&p=");
        ++asked[page == std::string::npos ? request : request.substr(page)];
    }
    return asked;
}

// Each company of `companyList` comes from a listing of `ids` after the one
// the company before it came from.
inline void ExpectCompaniesInListingOrder(const ReportList& companyList, DemoDirectory& demo,
                                          const std::vector<int>& ids) {
    std::size_t walked = 0;
    for (int row = 0; row < companyList.RowCount(); ++row) {
        const Text name = companyList.GetCellText(row, 0);
        bool found = false;
        while (!found && walked < ids.size())
            found = GbkFromUtf8(demo.Site().Data().Find(ids[walked++])->name) == name;
        ASSERT_TRUE(found) << "row " << row << " out of order";
    }
}

inline std::vector<Text> Names(const ReportList& list) {
    std::vector<Text> names;
    for (int row = 0; row < list.RowCount(); ++row)
        names.push_back(list.GetCellText(row, 0));
    return names;
}

// The same texts, in any order.
inline std::multiset<Text> AnyOrder(std::vector<Text> texts) {
    return {std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end())};
}

// The same texts, ASCII letters in either case, in any order: which of two
// names that differ in case comes first depends on the order they came in.
inline std::multiset<Text> AnyOrderAnyCase(std::vector<Text> texts) {
    for (Text& text : texts)
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return AnyOrder(std::move(texts));
}

// The companies a harvest of the listings `ids` must list: one for each
// page that is there, in listing order, a name listed before (in any letter case)
// left out.
inline std::vector<Text> CompaniesOfListings(DemoDirectory& demo, const std::vector<int>& ids) {
    std::vector<Text> names;
    std::set<std::string> seen;
    for (const int id : ids) {
        if (demo::IsPageMissing(id)) continue;
        const std::string name = demo.Site().Data().Find(id)->name;
        std::string folded = name;
        std::transform(folded.begin(), folded.end(), folded.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (seen.insert(folded).second) names.push_back(GbkFromUtf8(name));
    }
    return names;
}

// What a whole harvest of the listings `ids` must give: every listing in the
// work list, the companies in work-list order, each page asked for once and
// nothing past the end, and every listing accounted for in the end text:
// listed (a page a browser shows is read, values over two lines included),
// left out as a duplicate, or a company whose page is missing, which keeps
// the harvest from being complete: no company is unrecognised. With `failures`, pages that failed
// stepped aside: they were asked for again and joined the lists when they arrived, so the rows and
// the companies may come in another order, and the result pages after the last may have been asked
// for while one failed.
inline void ExpectWholeHarvest(HarvestSession& session, DemoDirectory& demo,
                               const std::vector<int>& ids, bool failures = false) {
    const ReportList& work = session.List(ListId::WorkList);
    ASSERT_EQ(work.RowCount(), static_cast<int>(ids.size()));
    int missing = 0;
    std::vector<Text> addresses;
    std::vector<Text> wanted;
    for (int row = 0; row < static_cast<int>(ids.size()); ++row) {
        addresses.push_back(work.GetCellText(row, 1));
        wanted.push_back(demo.CompanyUrl(ids[row]));
        missing += demo::IsPageMissing(ids[row]);
    }
    if (failures) {
        EXPECT_EQ(AnyOrder(addresses), AnyOrder(wanted));
    } else {
        EXPECT_EQ(addresses, wanted);
    }
    const std::map<std::string, int> expected = PagesOfAWholeHarvest(ids);
    std::map<std::string, int> asked = AskedPages(demo);
    if (failures) {
        // Pages that failed were asked for again; no other page was.
        const int resultPages = static_cast<int>((ids.size() + 19) / 20);
        for (int past = 2; past <= 3; ++past)
            asked.erase("&p=" + std::to_string(resultPages + past));
        for (auto& [page, times] : asked) {
            const auto want = expected.find(page);
            if (want == expected.end()) continue;
            EXPECT_GE(times, want->second) << page;
            times = want->second;
        }
    }
    EXPECT_EQ(asked, expected) << "each page once, nothing past the end";
    const ReportList& companies = session.List(ListId::CompanyList);
    if (failures) {
        EXPECT_EQ(AnyOrderAnyCase(Names(companies)),
                  AnyOrderAnyCase(CompaniesOfListings(demo, ids)));
    } else {
        ExpectCompaniesInListingOrder(companies, demo, ids);
    }
    const int duplicates = work.RowCount() - companies.RowCount() - missing;
    const Text rows = DecimalText(work.RowCount());
    const Text left = duplicates > 0 ? Gbk(u"重复") + DecimalText(duplicates) + Gbk(u"家") : Text();
    EXPECT_EQ(session.Status().StatusText(StatusPart::Progress),
              (missing == 0 ? Gbk(u"采集完成")
                            : Gbk(u"采集结束；") + DecimalText(missing) + Gbk(u"家未能下载")) +
                  Gbk(u"；进度：") + rows + "/" + rows +
                  (left.empty() ? Text() : Gbk(u"；") + left));
}

// The companies a harvest of `keywords` in turn must list.
inline std::vector<Text> CompaniesOfKeywords(DemoDirectory& demo,
                                             const std::vector<std::u16string>& keywords) {
    std::vector<int> ids;
    for (const std::u16string& keyword : keywords) {
        const std::vector<int> listed = demo.Site().Data().Search(Utf8FromGbk(Gbk(keyword)));
        ids.insert(ids.end(), listed.begin(), listed.end());
    }
    return CompaniesOfListings(demo, ids);
}

}  // namespace lodexa::testing
