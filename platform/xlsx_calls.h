#pragma once
// The calls of libxlsxwriter a workbook makes, found by the first export that
// needs them: where the system loads libraries on demand, libxlsxwriter and
// the cryptography library it brings stay out of the program's start.

#include <xlsxwriter.h>

namespace lodexa::xlsx {

struct Calls {
    decltype(&lxw_strerror) error_text;
    decltype(&workbook_new_opt) new_workbook;
    decltype(&workbook_add_worksheet) add_worksheet;
    decltype(&workbook_add_format) add_format;
    decltype(&workbook_close) close_workbook;
    decltype(&lxw_workbook_free) free_workbook;
    decltype(&format_set_bold) set_bold;
    decltype(&worksheet_freeze_panes) freeze_panes;
    decltype(&worksheet_set_column) set_column;
    decltype(&worksheet_write_string) write_string;
};

// Every call, or null when the library cannot be had (the reason is logged).
// Found once, from whichever thread asks first.
const Calls* FindCalls();

}  // namespace lodexa::xlsx
