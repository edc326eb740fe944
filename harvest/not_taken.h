#pragma once
// The companies a harvest could not take, one for each company page however
// many listings led to it, under whatever keyword: those given up on (their
// page failed for good) and those whose page held no company block. A
// company whose page arrives after all, from any of its listings, leaves.
// Kept as a list the window shows: title, page address, why and keyword.

#include <unordered_map>
#include <vector>

#include "core/not_taken_row.h"
#include "core/report_list.h"
#include "harvest/retry_plan.h"

namespace lodexa {

// Why a download failed, as the journal keeps it.
int ReasonOf(const FailureNote& why);
// "HTTP 404", "网页中没有公司信息", … (GBK).
Text ReasonText(int reason);

class NotTaken {
public:
    NotTaken();
    NotTaken(const NotTaken&) = delete;
    NotTaken& operator=(const NotTaken&) = delete;

    // The list the window shows.
    ReportList& List() { return list_; }
    const ReportList& List() const { return list_; }

    // The company of work-list row `row` was given up on, or its page held
    // no company (kReasonNoCompany). A company listed already keeps its place.
    void Add(int row, int reason, const ReportList& workList);
    // The company whose page is at `address` was taken after all.
    void Taken(const Text& address);

    // Companies given up on, and those whose page held none.
    int GivenUp() const;
    int NoCompany() const;
    // The work rows of the companies given up on, one each, in order.
    std::vector<int> GivenUpRows() const;

    // What the journal keeps, and back from it.
    std::vector<NotTakenRow> Saved() const { return rows_; }
    void Restore(const std::vector<NotTakenRow>& rows, const ReportList& workList);
    void Forget();

private:
    std::vector<NotTakenRow> rows_;
    // Each company's index in rows_ and in the list, by its page address.
    std::unordered_map<Text, int> byAddress_;
    ReportList list_;
};

}  // namespace lodexa
