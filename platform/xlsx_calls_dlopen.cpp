/*
 * Opens the shared library on first request and looks up each call by name into one static table.
 * The lookup happens once, and its outcome, the table or null, is kept.
 */
#include "platform/library_on_demand.h"
#include "platform/xlsx_calls.h"

namespace lodexa::xlsx {
namespace {

const Calls* Load() {
    void* library = OpenLibraryOnDemand("libxlsxwriter.so.4", LogRoom::Export);
    if (library == nullptr) return nullptr;
    static Calls calls;
    auto find = [library](const char* name, auto& call) {
        return FindCall(library, name, call, LogRoom::Export);
    };
    // The && chain stops at the first name not found and leaves the rest unset; null is returned
    // then.
    const bool found =
        find("lxw_strerror", calls.error_text) && find("workbook_new_opt", calls.new_workbook) &&
        find("workbook_add_worksheet", calls.add_worksheet) &&
        find("workbook_add_format", calls.add_format) &&
        find("workbook_close", calls.close_workbook) &&
        find("lxw_workbook_free", calls.free_workbook) && find("format_set_bold", calls.set_bold) &&
        find("worksheet_freeze_panes", calls.freeze_panes) &&
        find("worksheet_set_column", calls.set_column) &&
        find("worksheet_write_string", calls.write_string);
    return found ? &calls : nullptr;
}

}  // namespace

const Calls* FindCalls() {
    // A static local is initialized once even when threads race, and a failed load is never
    // retried.
    static const Calls* const calls = Load();
    return calls;
}

}  // namespace lodexa::xlsx
