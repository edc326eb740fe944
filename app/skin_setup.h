#pragma once
// Installs the skin engine into the private library folder and gives the
// program its skin at start.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/text.h"

namespace lodexa {

// The engine's entry point as ApplySkin calls it: the skin path, then an
// empty reserved text. The result is not examined.
using SkinAttach = std::function<int(const char* skinPath, const char* reserved)>;

inline constexpr int kStartupSkinNumber = 12;

// The per-user folder the engine is installed into and loaded from: "lib" in
// the private data folder, by default ~/.local/share/lodexa/lib.
std::filesystem::path PrivateLibraryFolder();

// The engine's file after InstallSkinEngine.
struct SkinEngineInstall {
    std::filesystem::path file;
    // Why the engine cannot be loaded from `file`, naming the file or folder
    // at fault, for the user; empty when it is the program's own copy.
    Text problem;
};

// Makes the engine's file in `folder` the program's own copy (CheckOwnCopy):
// anything else under its name, a link, a file of another user or one others
// may change, a different or cut-short library, is replaced by the carried
// bytes, written beside it and renamed over it. Creates the folder with mode
// 0700 when missing and writes nothing into a folder that is not private
// (IsPrivateFolder).
SkinEngineInstall InstallSkinEngine(const std::filesystem::path& folder);

// `tempFolder` with "/" appended when it does not end in one, then "1.she".
std::string SkinPath(std::string_view tempFolder);
// The skin path in the platform's temporary folder.
std::string SkinPath();

// Writes skin `number` (0 to 60) to `skinPath`, created or truncated; any other
// number writes nothing. Then calls `attach` with the path in either case. A
// failed write is not reported.
void ApplySkin(int number, const std::string& skinPath, const SkinAttach& attach);

}  // namespace lodexa
