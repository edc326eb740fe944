#pragma once
// What a step changed, packed into bytes by the window's thread and unpacked
// by the journal's writer on its lane. Packing copies each new text once, into a buffer
// that is reused, and allocates nothing else: a step pays for its journal no
// more than a copy of what it appended. The bytes never leave the process.

#include <string>
#include <string_view>

#include "core/keyword_queue.h"
#include "core/report_list.h"
#include "core/status_texts.h"
#include "harvest/detail_harvester.h"
#include "harvest/search_harvester.h"
#include "platform/journal_store.h"

namespace lodexa {

// Where a step's change lies in the window: the rows of each list from the
// first one not journaled yet, after both lists were emptied when
// `emptyFirst` or the companies alone when `emptyCompaniesFirst`, and the
// state after the step.
struct StepChange {
    bool emptyFirst = false;
    bool emptyCompaniesFirst = false;
    const ReportList& workList;
    int firstWorkRow = 0;
    const ReportList& companyList;
    int firstCompany = 0;
    SearchPosition search;
    CompanyWalkPosition companyWalk;
    bool completed = false;
    int exportedCompanies = 0;
    const StatusTexts& status;
    const KeywordQueue& queue;
};

// Appends `change` to `bytes`.
void PackChange(const StepChange& change, std::string& bytes);

// Takes the first change packed in `bytes` off it.
JournalChange UnpackChange(std::string_view& bytes);

}  // namespace lodexa
