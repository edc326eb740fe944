#pragma once
// A company list shaped like the window's `超级列表框2`, filled by the test.

#include <initializer_list>
#include <vector>

#include "core/report_list.h"
#include "platform/gbk.h"

namespace lodexa::testing {

inline std::vector<Text> CompanyTitles() {
    return {Gbk(u"公司名称"), Gbk(u"联系人"), Gbk(u"电话"), Gbk(u"手机"),
            Gbk(u"传真机"),   Gbk(u"QQ邮箱"), Gbk(u"地址")};
}

inline void AppendItem(ReportList& list, const std::vector<Text>& cells) {
    int row = list.AppendRow();
    for (std::size_t column = 0; column < cells.size(); ++column) {
        list.SetCellText(row, static_cast<int>(column), cells[column]);
    }
}

}  // namespace lodexa::testing
