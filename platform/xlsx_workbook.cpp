#include "platform/xlsx_workbook.h"

#include "platform/c_runtime_path.h"
#include "platform/xlsx_calls.h"

namespace lodexa {
namespace {

// What a workbook fails with when the library cannot be loaded: none of the
// library's own errors.
constexpr int kNoLibrary = -1;

class XlsxCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "xlsx"; }
    std::string message(int error) const override {
        const xlsx::Calls* calls = xlsx::FindCalls();
        if (error == kNoLibrary || calls == nullptr) return "libxlsxwriter cannot be loaded";
        return calls->error_text(static_cast<lxw_error>(error));
    }
};

std::error_code XlsxError(int error) {
    static const XlsxCategory category;
    return {error, category};
}

// The longest leading part of UTF-8 `text` of at most `limit` characters.
std::string CutToCharacters(const std::string& text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        bool starts = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (starts && ++characters > limit) return text.substr(0, at);
    }
    return text;
}

}  // namespace

struct XlsxWorkbook::Parts {
    const xlsx::Calls* calls = xlsx::FindCalls();
    lxw_workbook* workbook = nullptr;
    lxw_worksheet* sheet = nullptr;
    lxw_format* bold = nullptr;
};

XlsxWorkbook::XlsxWorkbook(const std::string& path, const std::string& sheetName)
    : parts_(std::make_unique<Parts>()) {
    // Constant memory: each row goes to a temporary file once the next one
    // starts, and its texts are written in the cells, not in a shared table.
    const xlsx::Calls* calls = parts_->calls;
    if (calls == nullptr) {
        error_ = XlsxError(kNoLibrary);
        return;
    }
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    parts_->workbook = calls->new_workbook(CRuntimePath(path).c_str(), &options);
    if (parts_->workbook == nullptr) {
        error_ = XlsxError(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    parts_->sheet = calls->add_worksheet(parts_->workbook, sheetName.c_str());
    parts_->bold = calls->add_format(parts_->workbook);
    if (parts_->sheet == nullptr || parts_->bold == nullptr) {
        error_ = XlsxError(LXW_ERROR_PARAMETER_VALIDATION);
        return;
    }
    calls->set_bold(parts_->bold);
    calls->freeze_panes(parts_->sheet, 1, 0);
}

XlsxWorkbook::~XlsxWorkbook() {
    if (parts_->workbook != nullptr) parts_->calls->free_workbook(parts_->workbook);
}

void XlsxWorkbook::SetColumnWidth(int column, double characters) {
    if (parts_->sheet == nullptr) return;
    auto index = static_cast<lxw_col_t>(column);
    Keep(parts_->calls->set_column(parts_->sheet, index, index, characters, nullptr));
}

void XlsxWorkbook::WriteTitle(int column, const std::string& text) {
    WriteCell(0, column, text, true);
}

void XlsxWorkbook::WriteText(int row, int column, const std::string& text) {
    WriteCell(row, column, text, false);
}

std::error_code XlsxWorkbook::Close() {
    if (parts_->workbook == nullptr) return error_;
    lxw_error closed = parts_->calls->close_workbook(parts_->workbook);
    parts_->workbook = nullptr;
    Keep(closed);
    return error_;
}

void XlsxWorkbook::WriteCell(int row, int column, const std::string& text, bool bold) {
    if (parts_->sheet == nullptr || text.empty()) return;
    // A text never has fewer bytes than characters: most need no counting.
    std::string cut;
    if (text.size() > kMaxCellCharacters) cut = CutToCharacters(text, kMaxCellCharacters);
    Keep(parts_->calls->write_string(
        parts_->sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
        cut.empty() ? text.c_str() : cut.c_str(), bold ? parts_->bold : nullptr));
}

void XlsxWorkbook::Keep(int error) {
    if (error != LXW_NO_ERROR && !error_) error_ = XlsxError(error);
}

}  // namespace lodexa
