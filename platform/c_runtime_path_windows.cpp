#include <windows.h>

#include <filesystem>

#include "platform/c_runtime_path.h"
#include "platform/utf8_path.h"

namespace lodexa {
namespace {

// `path` in the code page, or nothing when the code page lacks a character of it.
bool ToCodePage(const std::wstring& path, std::string& narrow) {
    const int size = static_cast<int>(path.size());
    BOOL lacking = FALSE;
    const int bytes = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), size,
                                            nullptr, 0, nullptr, &lacking);
    if (lacking || (bytes == 0 && size != 0)) return false;
    narrow.assign(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, path.data(), size, narrow.data(), bytes,
                          nullptr, nullptr);
    return true;
}

}  // namespace

std::string CRuntimePath(const std::string& utf8) {
    const std::filesystem::path path = PathFromUtf8(utf8);
    std::string narrow;
    if (ToCodePage(path.native(), narrow)) return narrow;
    // The file may not exist yet; its folder does, and has a short name.
    const std::wstring folder = path.parent_path().native();
    std::wstring shortFolder(MAX_PATH, L'\0');
    const DWORD length = ::GetShortPathNameW(folder.c_str(), shortFolder.data(),
                                             static_cast<DWORD>(shortFolder.size()));
    if (length == 0 || length >= shortFolder.size()) return utf8;
    shortFolder.resize(length);
    const std::filesystem::path shortPath = std::filesystem::path(shortFolder) / path.filename();
    return ToCodePage(shortPath.native(), narrow) ? narrow : utf8;
}

}  // namespace lodexa
