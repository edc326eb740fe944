// What sorting the company list's view costs the window's thread with a list
// of COMPANIES companies (200,000 unless given): the first click on a title
// (the column's collation keys and the sort), the second (the order turned
// round), a click on the telephone column, a company appended underneath the
// sorted view (placed, inserted and shown; beside it one appended in the harvest's order), and a
// delete of 1,000 companies. Thread CPU time, so that a busy machine does not inflate it. Run from
// a Release or RelWithDebInfo build:
//
//   QT_QPA_PLATFORM=offscreen sort_bench [COMPANIES]

#include <time.h>

#include <QApplication>
#include <QHeaderView>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/report_list_view.h"
#include "bench/thread_seconds.h"
#include "platform/gbk.h"

namespace lodexa {
namespace {

double Timed(const std::function<void()>& work) {
    const double start = ThreadSeconds();
    work();
    return ThreadSeconds() - start;
}

// Names that share the long prefixes real ones do, in no order.
std::vector<Text> Company(int n) {
    static const char16_t* const kCities[] = {u"杭州",   u"北京", u"上海",  u"深圳",
                                              u"阿克苏", u"中山", u"乜家庄"};
    const int mixed = static_cast<int>((static_cast<unsigned>(n) * 2654435761u) % 1000003u);
    return {Gbk(kCities[mixed % 7]) + Gbk(u"医疗器械有限公司") + std::to_string(mixed),
            Gbk(u"王"),
            "0571-" + std::to_string(mixed % 100000000),
            std::to_string(13800000000LL + mixed),
            "",
            "",
            Gbk(u"浙江省")};
}

void Click(ReportListView& view, int column) {
    Q_EMIT view.horizontalHeader()->sectionClicked(column);
}

}  // namespace
}  // namespace lodexa

int main(int argc, char** argv) {
    using namespace lodexa;
    QApplication application(argc, argv);
    const int companies = argc > 1 ? std::atoi(argv[1]) : 200000;
    ReportList list({"name", "contact", "telephone", "mobile", "fax", "mail", "address"});
    std::vector<std::vector<Text>> rows;
    for (int n = 0; n < companies; ++n)
        rows.push_back(Company(n));
    list.AppendRows(std::move(rows));
    ReportListView view(list, {200, 50, 100, 100, 100, 100, 200}, nullptr);
    view.AllowSorting();
    view.resize(871, 464);
    view.show();
    QApplication::processEvents();

    std::printf("%d companies\n", companies);
    constexpr int kAppended = 200;
    auto append = [&] {
        for (int n = 0; n < kAppended; ++n) {
            const int row = list.AppendRow();
            const std::vector<Text> cells = Company(list.RowCount() + n);
            for (int column = 0; column < list.ColumnCount(); ++column)
                list.SetCellText(row, column, cells[static_cast<std::size_t>(column)]);
            view.ShownOrder();
        }
    };
    std::printf("a company appended, in the harvest's order: %.0f us\n",
                1e6 * Timed(append) / kAppended);
    std::printf("first click (keys and sort): %.0f ms\n", 1e3 * Timed([&] { Click(view, 0); }));
    std::printf("second click (turned round): %.1f ms\n", 1e3 * Timed([&] { Click(view, 0); }));
    Click(view, 0);
    std::printf("telephone column: %.0f ms\n", 1e3 * Timed([&] { Click(view, 2); }));
    std::printf("a company appended underneath, sorted: %.0f us\n",
                1e6 * Timed(append) / kAppended);
    std::vector<int> deleted;
    for (int row = 0; row < 1000; ++row)
        deleted.push_back(row * (companies / 1000));
    std::printf("1,000 companies deleted, sorted: %.0f ms\n",
                1e3 * Timed([&] { list.DeleteRows(deleted); }));
    return 0;
}
