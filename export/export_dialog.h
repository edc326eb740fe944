#pragma once
// How the exports use the one save dialog they share. Each sets its own file
// type; the path confirmed last is offered again, but with this export's
// extension when it carries another export's, so that pressing Enter never
// writes a spreadsheet into the text file or the other way round.

#include <optional>
#include <string>

#include "core/save_dialog.h"

namespace lodexa {

enum class ExportFormat { PlainText, Xls, Xlsx };

// The dialog's filter, initial folder and default extension for `format`.
void ConfigureExportDialog(SaveDialog& dialog, ExportFormat format);

// Shows the dialog configured for `format`, offering OfferedPath of the path
// confirmed last; returns the confirmed path.
std::optional<std::string> AskExportPath(SaveDialog& dialog, ExportFormat format);

// `remembered` with the extension of `format` in place of another export's
// (any letter case); unchanged otherwise.
std::string OfferedPath(const std::string& remembered, ExportFormat format);

}  // namespace lodexa
