#pragma once
// The messages an export shows: a failed save is never passed over in silence.

#include <string>
#include <system_error>

#include "platform/user_dialogs.h"

namespace lodexa {

// The file at `path` (a local path) was not saved, and why.
void ReportSaveFailure(UserDialogs& dialogs, const std::string& path, std::error_code error);

// The list is too long for an .xls file; nothing was saved.
void ReportTableTooLarge(UserDialogs& dialogs);

// Another export is still running, so this one did not start.
void ReportExportRunning(UserDialogs& dialogs);

}  // namespace lodexa
