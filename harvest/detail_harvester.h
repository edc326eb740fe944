#pragma once
// The company walk: the work list's selection is its cursor. Each step
// downloads the selected company's page, appends the company to the company
// list unless its title is listed already, and moves the cursor one row on.

#include "harvest/page_fetch.h"
#include "platform/report_list.h"
#include "platform/status_texts.h"

namespace lodexa {

// The address of the selected company's page; empty when no row is selected.
Text BeginDetailStep(const ReportList& workList);

// Takes the downloaded company page into the company list, moves the cursor
// and shows the company count in status part 1.
void FinishDetailStep(const ByteText& body, ReportList& workList, ReportList& companyList,
                      StatusTexts& status);

// One whole step with the download in line.
void DetailHarvester(const PageFetch& fetch, ReportList& workList, ReportList& companyList,
                     StatusTexts& status);

}  // namespace lodexa
