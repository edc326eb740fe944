#pragma once
// The program's paths are UTF-8 texts, as Qt and the save dialog give them.
// A path made from a plain string takes it in the system's narrow encoding,
// which on Windows is not UTF-8 (while path::string() gives UTF-8 back there):
// paths are made from the program's texts through here.

#include <filesystem>
#include <string_view>

namespace lodexa {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

}  // namespace lodexa
