#pragma once
// Saves a list as an .xls file: the column titles in the first row, then one
// row per item.

#include "export/output_file.h"
#include "export/xls_writer.h"
#include "platform/report_list.h"
#include "platform/save_dialog.h"
#include "platform/user_dialogs.h"

namespace lodexa {

// Copies the titles and every item of `list` into `writer`, letting the
// window run between cells. Items appended meanwhile are copied too.
void CopyListIntoWriter(const ReportList& list, XlsWriter& writer);

// The export command: copies `list`, asks for a file in `dialog` and saves
// the table there. A list too long for the format, or a file that cannot be
// written, is reported through `dialogs`; a cancelled dialog writes and
// shows nothing.
void SaveListAsXls(const ReportList& list, SaveDialog& dialog, UserDialogs& dialogs,
                   const OpenOutputFile& openFile = OpenReplacingFile);

}  // namespace lodexa
