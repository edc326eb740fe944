#pragma once
// Why an export wrote nothing, beside the system's own file errors.

#include <system_error>

namespace lodexa {

enum class ExportError {
    // The table has more rows or columns than a BIFF5 stream can number.
    TableTooLarge = 1,
};

const std::error_category& ExportErrorCategory();

inline std::error_code make_error_code(ExportError error) {
    return {static_cast<int>(error), ExportErrorCategory()};
}

}  // namespace lodexa

template <>
struct std::is_error_code_enum<lodexa::ExportError> : std::true_type {};
