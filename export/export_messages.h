#pragma once
// The messages an export shows: a failed save is never passed over in silence.

#include <string>
#include <system_error>

#include "core/user_dialogs.h"

namespace lodexa {

// The file at `path` (a local path) was not saved, and why, in Chinese where
// the system words it so.
void ReportSaveFailure(UserDialogs& dialogs, const std::string& path, std::error_code error);

// The spreadsheet holds only the first `most` companies of the list, as many
// as its format can number; `leftOut` more were not saved.
void ReportCompaniesLeftOut(UserDialogs& dialogs, int most, int leftOut);

// Another export is still running, so this one did not start.
void ReportExportRunning(UserDialogs& dialogs);

// The company list is empty: true when the user wants its file all the same.
bool ConfirmEmptyExport(UserDialogs& dialogs);

}  // namespace lodexa
