/*
 * Changes the case of ASCII letters in UTF-8 text byte by byte with std::transform.
 */
#include "demo/ascii_case.h"

#include <algorithm>

namespace lodexa::demo {
namespace {

template <typename Change>
std::string ChangeCase(std::string_view text, Change change) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), change);
    return out;
}

}  // namespace

std::string Utf8AsciiLower(std::string_view text) {
    // Bytes of 0x80 and above fall outside the letter ranges whether char is signed or not, so
    // they pass unchanged.
    return ChangeCase(text,
                      [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
}

std::string Utf8AsciiUpper(std::string_view text) {
    return ChangeCase(text,
                      [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; });
}

}  // namespace lodexa::demo
