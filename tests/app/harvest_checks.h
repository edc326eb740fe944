#pragma once
// What the harvest tests wait for and check in the real window.

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>

#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "demo/rough_edges.h"
#include "platform/gbk.h"
#include "tests/support/demo_directory.h"

namespace lodexa::testing {

// Runs the event loop until `done` holds or `limitMs` passes.
template <typename Done>
bool RunUntil(Done done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

// What a whole harvest of `keyword` must give: every listing in the work list,
// the companies in work-list order, each page asked for (once unless it
// failed), nothing past the end, and the count of companies whose page is
// missing.
inline void ExpectWholeHarvest(MainWindow& window, DemoDirectory& demo, const std::string& keyword,
                               bool failures = false) {
    const std::vector<int> ids = demo.Site().Data().Search(keyword);
    ASSERT_EQ(window.WorkList().RowCount(), static_cast<int>(ids.size()));
    std::map<std::string, int> expected;
    int missing = 0;
    for (int row = 0; row < static_cast<int>(ids.size()); ++row) {
        ASSERT_EQ(window.WorkList().GetCellText(row, 1), demo.CompanyUrl(ids[row]));
        ++expected["/company/" + std::to_string(ids[row]) + ".html"];
        missing += demo::IsPageMissing(ids[row]);
    }
    const int pages = static_cast<int>((ids.size() + 19) / 20);
    for (int page = 1; page <= pages + 1; ++page)
        expected["&p=" + std::to_string(page)] = 1;
    std::map<std::string, int> asked;
    for (const std::string& request : demo.Site().Requests()) {
        const auto page = request.find("&p=");
        ++asked[page == std::string::npos ? request : request.substr(page)];
    }
    if (failures) {
        // Pages that failed were asked for again; no other page was.
        for (auto& [page, times] : asked) {
            const auto wanted = expected.find(page);
            if (wanted == expected.end()) continue;
            EXPECT_GE(times, wanted->second) << page;
            times = wanted->second;
        }
    }
    EXPECT_EQ(asked, expected) << "each page once, nothing past the end";

    int walked = 0;
    for (int row = 0; row < window.CompanyList().RowCount(); ++row) {
        const Text name = window.CompanyList().GetCellText(row, 0);
        while (walked < static_cast<int>(ids.size())) {
            const demo::Company& company = *demo.Site().Data().Find(ids.at(walked++));
            if (GbkFromUtf8(company.name) == name) break;
        }
        ASSERT_LE(walked, static_cast<int>(ids.size())) << "row " << row << " out of order";
    }
    EXPECT_EQ(
        window.Status().StatusText(2),
        Gbk(u"采集完成") +
            (missing == 0 ? Text() : Gbk(u"；失败：0页，") + DecimalText(missing) + Gbk(u"家")));
}

}  // namespace lodexa::testing
