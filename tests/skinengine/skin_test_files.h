/*
 * Small file helpers shared by the skin tests. BytesText and ReadBytes give byte-exact strings, so
 * carried data and files on disk can be compared with ==. WriteBytes replaces a file's contents,
 * and PaletteEntries reads a skin's palette section into a map from role to colour.
 */
#pragma once
// Files and skin contents as the skin tests look at them.

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <span>
#include <sstream>
#include <string>

namespace lodexa::testing {

inline std::filesystem::path FolderOf(const QTemporaryDir& dir) {
    return std::filesystem::path(dir.path().toStdString());
}

// Copies each unsigned char into a char, keeping every byte, zeros included.
inline std::string BytesText(std::span<const unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, with no error.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    // The stream truncates an existing file and closes at the end of the statement, so the bytes
    // are on disk when the function returns.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The palette entries of a skin file ("Window" -> "#e1e8ef").
inline std::map<std::string, std::string> PaletteEntries(const std::string& skin) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(skin);
    bool inPalette = false;
    for (std::string line; std::getline(lines, line);) {
        // Stops at the style sheet, so '=' signs inside it are never read as entries.
        if (line == "[StyleSheet]") break;
        if (line == "[Palette]") inPalette = true;
        const auto equals = line.find('=');
        // Lines before [Palette], such as a header or font line, are ignored even when they hold
        // '='.
        if (inPalette && equals != std::string::npos) {
            // Splits at the first '=', so "Disabled.Text=#405060" gives the key "Disabled.Text". A
            // repeated key keeps its last value.
            entries[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return entries;
}

}  // namespace lodexa::testing
