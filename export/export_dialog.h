#pragma once
// How the exports use the one save dialog they share. Each sets its own file
// type. The dialog opens in the folder of the last export that worked, in this
// run or an earlier one, and proposes a name made of the harvest's keyword and
// the date. The path confirmed last is offered again while the harvest's name
// stays the same, but with this export's extension when it carries another
// export's, so that pressing Enter never writes a spreadsheet into the text
// file or the other way round.

#include <optional>
#include <string>

#include "core/save_dialog.h"

namespace lodexa {

enum class ExportFormat { PlainText, Xls, Xlsx };

// What the session knows for the dialog beyond the path confirmed last.
struct ExportProposal {
    // The folder of the last export that worked, of any run; empty when none.
    std::string lastFolder;
    // The file name it proposes, without extension ("医疗器械_20261213");
    // empty when there is none.
    std::string nameStem;
};

// The folder the dialog opens in: `lastFolder` while it is a folder,
// otherwise where the first export of all opens.
std::string ExportStartFolder(const std::string& lastFolder);

// The dialog's filter, initial folder and default extension for `format`.
void ConfigureExportDialog(SaveDialog& dialog, ExportFormat format, const std::string& lastFolder);

// Shows the dialog configured for `format`; returns the confirmed path. It
// offers OfferedPath of the path confirmed last when that was confirmed over
// the same proposed name, else the proposed name with this export's
// extension, else the path confirmed last as it is.
std::optional<std::string> AskExportPath(SaveDialog& dialog, ExportFormat format,
                                         const std::string& nameStem);

// `remembered` with the extension of `format` in place of another export's
// (any letter case); unchanged otherwise.
std::string OfferedPath(const std::string& remembered, ExportFormat format);

// A file name stem of `name` (UTF-8) and `date` ("20261213"): "name_date",
// without the characters no file name may hold (\/:*?"<>| and control
// characters) and without the spaces and dots Windows drops from a name's
// ends. Empty when nothing of `name` is left.
std::string ExportFileStem(const std::string& name, const std::string& date);

}  // namespace lodexa
