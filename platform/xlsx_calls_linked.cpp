#include "platform/xlsx_calls.h"

namespace lodexa::xlsx {

// Windows links the library into the program: the calls are its own.
const Calls* FindCalls() {
    static const Calls calls{lxw_strerror,          workbook_new_opt,       workbook_add_worksheet,
                             workbook_add_format,   workbook_close,         lxw_workbook_free,
                             format_set_bold,       worksheet_freeze_panes, worksheet_set_column,
                             worksheet_write_string};
    return &calls;
}

}  // namespace lodexa::xlsx
