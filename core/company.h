#pragma once
// The two kinds of row a harvest keeps: a listing of the work list (a
// company's title in the search results and the address of its page) and a
// company of the company list. This is the one place that says which column
// holds which field, what the column is called and how wide it is shown,
// and under which name the journal keeps it; the lists, the views, the
// exports and the journal all follow it.

#include <array>
#include <string_view>
#include <vector>

#include "core/report_list.h"
#include "core/text.h"

namespace lodexa {

struct Listing {
    Text title;
    Text address;
    // The keyword whose result page listed it.
    Text keyword;

    bool operator==(const Listing&) const = default;
};

struct Company {
    Text name;
    Text contact;
    Text telephone;
    Text mobile;
    Text fax;
    Text mail;
    Text address;

    bool operator==(const Company&) const = default;
};

// A column of a list: the field it shows, its title (turned into GBK where a
// list is made), its width in the window and its name in the journal.
template <typename Record>
struct RecordColumn {
    Text Record::*field;
    std::u16string_view title;
    int width;
    std::string_view journalName;
};

inline constexpr std::array<RecordColumn<Listing>, 3> kListingColumns = {{
    {&Listing::title, u"搜索结果", 200, "title"},
    // Present but never shown.
    {&Listing::address, u"地址", 0, "address"},
    {&Listing::keyword, u"关键词", 0, "keyword"},
}};

// The work list's columns by what they hold.
enum ListingColumn : int { kListingTitle = 0, kListingAddress = 1, kListingKeyword = 2 };

inline constexpr std::array<RecordColumn<Company>, 7> kCompanyColumns = {{
    {&Company::name, u"公司名称", 200, "name"},
    {&Company::contact, u"联系人", 50, "contact"},
    {&Company::telephone, u"电话", 100, "telephone"},
    {&Company::mobile, u"手机", 100, "mobile"},
    {&Company::fax, u"传真机", 100, "fax"},
    {&Company::mail, u"QQ邮箱", 100, "mail"},
    {&Company::address, u"地址", 200, "address"},
}};

// The record's fields as the cells of a list row, in column order.
template <typename Record, std::size_t N>
std::vector<Text> CellsOf(const Record& record,
                          const std::array<RecordColumn<Record>, N>& columns) {
    std::vector<Text> cells;
    cells.reserve(N);
    for (const auto& column : columns)
        cells.push_back(record.*column.field);
    return cells;
}

inline std::vector<Text> CellsOf(const Listing& listing) {
    return CellsOf(listing, kListingColumns);
}
inline std::vector<Text> CellsOf(const Company& company) {
    return CellsOf(company, kCompanyColumns);
}

// Appends `record` as a row of `list`, its cells set in column order.
template <typename Record, std::size_t N>
void AppendRecord(ReportList& list, const Record& record,
                  const std::array<RecordColumn<Record>, N>& columns) {
    const int row = list.AppendRow();
    for (int column = 0; column < static_cast<int>(N); ++column)
        list.SetCellText(row, column, record.*columns[column].field);
}

inline void AppendRecord(ReportList& list, const Company& company) {
    AppendRecord(list, company, kCompanyColumns);
}

}  // namespace lodexa
