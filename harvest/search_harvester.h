#pragma once
// The search walk: one result page of the directory site per tick, every
// company it lists appended to the work list (title, address of its page).
// A tick is split where it downloads, so the download can run elsewhere while
// the lists are only ever changed by the walk's own thread.

#include <cstdint>

#include "harvest/page_fetch.h"
#include "platform/report_list.h"
#include "platform/status_texts.h"

namespace lodexa {

// Counts the tick's page (the counter is never reset) and builds the address
// of that result page for `keyword` on the directory site at `host`.
Text BeginSearchStep(std::int32_t& pageCounter, const Text& keyword, const Text& host);

// Appends one work-list row per listing in the downloaded page and shows the
// work list's row count in status part 0.
void FinishSearchStep(const ByteText& body, ReportList& workList, StatusTexts& status);

// One whole tick with the download in line.
void SearchHarvester(std::int32_t& pageCounter, const Text& keyword, const Text& host,
                     const PageFetch& fetch, ReportList& workList, StatusTexts& status);

}  // namespace lodexa
