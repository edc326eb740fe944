#pragma once
// What a harvest from the demo directory asked for and gave, in the terms the
// window's harvest tests check it: pages by how often they were asked for,
// companies by the listing they came from.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/report_list.h"
#include "core/text.h"
#include "platform/codepage.h"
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

}  // namespace lodexa::testing
