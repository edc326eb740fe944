/*
 * Keeps the companies not taken in three aligned views. rows_ holds work-row and reason pairs,
 * list_ shows the same entries in the same order, and byAddress_ maps each page address to their
 * shared index. Add and Taken change all three together so the index stays valid in each.
 */
#include "harvest/not_taken.h"

#include <algorithm>

#include "core/company.h"
#include "platform/gbk.h"

namespace lodexa {
namespace {

enum Column { kTitle, kAddress, kReason, kKeyword };

}  // namespace

// Order decides ties: an unreachable site outranks an unreadable body, which outranks an HTTP
// error; anything else counts as broken off.
int ReasonOf(const FailureNote& why) {
    if (why.failure == DownloadFailure::Unreachable) return kReasonUnreachable;
    if (why.unreadable) return kReasonUnreadable;
    if (why.status >= 400) return why.status;
    return kReasonBrokenOff;
}

Text ReasonText(int reason) {
    switch (reason) {
        case kReasonUnknown:
            return Gbk(u"无法下载");
        case kReasonNoCompany:
            return Gbk(u"网页中没有公司信息");
        case kReasonUnreadable:
            return Gbk(u"网页内容无法识别");
        case kReasonUnreachable:
            return Gbk(u"网站无法连接");
        case kReasonBrokenOff:
            return Gbk(u"网页下载中断");
        // Any code not named above is taken as an HTTP status; for example, 404 gives "HTTP 404".
        default:
            return "HTTP " + DecimalText(reason);
    }
}

NotTaken::NotTaken() : list_({Gbk(u"公司名称"), Gbk(u"地址"), Gbk(u"原因"), Gbk(u"关键词")}) {}

void NotTaken::Add(int row, int reason, const ReportList& workList) {
    const Text& address = workList.GetCellText(row, kListingAddress);
    // try_emplace inserts only for a new address, and the candidate index is the list's row count,
    // exactly where AppendRow will put the row.
    const auto [at, added] = byAddress_.try_emplace(address, list_.RowCount());
    if (!added) {
        // A repeated address only has its reason replaced, in rows_ and in the shown cell, keeping
        // its place and first keyword.
        rows_[static_cast<std::size_t>(at->second)].reason = reason;
        list_.SetCellText(at->second, kReason, ReasonText(reason));
        return;
    }
    rows_.push_back({row, reason});
    const int shown = list_.AppendRow();
    list_.SetCellText(shown, kTitle, workList.GetCellText(row, kListingTitle));
    list_.SetCellText(shown, kAddress, address);
    list_.SetCellText(shown, kReason, ReasonText(reason));
    list_.SetCellText(shown, kKeyword, workList.GetCellText(row, kListingKeyword));
}

void NotTaken::Taken(const Text& address) {
    const auto found = byAddress_.find(address);
    if (found == byAddress_.end()) return;
    const int index = found->second;
    // Erasing from the middle shifts later entries down by one, so every stored index above the
    // removed one is decremented to match.
    rows_.erase(rows_.begin() + index);
    list_.DeleteRows({index});
    byAddress_.erase(found);
    for (auto& [text, at] : byAddress_) {
        if (at > index) --at;
    }
}

int NotTaken::GivenUp() const {
    // Every entry not marked kReasonNoCompany counts as given up, whatever its other reason.
    return static_cast<int>(rows_.size()) - NoCompany();
}

int NotTaken::NoCompany() const {
    return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const NotTakenRow& row) {
        return row.reason == kReasonNoCompany;
    }));
}

std::vector<int> NotTaken::GivenUpRows() const {
    std::vector<int> rows;
    for (const NotTakenRow& row : rows_) {
        if (row.reason != kReasonNoCompany) rows.push_back(row.row);
    }
    return rows;
}

void NotTaken::Restore(const std::vector<NotTakenRow>& rows, const ReportList& workList) {
    Forget();
    for (const NotTakenRow& row : rows) {
        // Rows outside the current work list are skipped, so a saved list that names rows past the
        // end restores only those that exist.
        if (row.row >= 0 && row.row < workList.RowCount()) Add(row.row, row.reason, workList);
    }
}

void NotTaken::Forget() {
    rows_.clear();
    byAddress_.clear();
    list_.DeleteAllRows();
}

}  // namespace lodexa
