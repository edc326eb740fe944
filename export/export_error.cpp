/*
 * Supplies the error category behind ExportError, so an export's own failure travels as a
 * std::error_code beside the system's file errors.
 */
#include "export/export_error.h"

#include <string>

namespace lodexa {
namespace {

class Category final : public std::error_category {
public:
    const char* name() const noexcept override { return "lodexa export"; }
    // One message serves every value of the category.
    std::string message(int) const override {
        return "table too large for an .xls file (at most 65536 rows and columns)";
    }
};

}  // namespace

const std::error_category& ExportErrorCategory() {
    static const Category category;
    return category;
}

}  // namespace lodexa
