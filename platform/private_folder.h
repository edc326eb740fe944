#pragma once
// Folders only the current user can change. A library loaded by name must come
// from such a folder: anyone who can write there could plant one.

#include <filesystem>

namespace lodexa {

// The user's own folder for what the program keeps: $XDG_DATA_HOME/lodexa, by
// default ~/.local/share/lodexa. Empty when the system names no data folder.
std::filesystem::path PrivateDataFolder();

// A real folder (not a symbolic link) owned by the effective user that neither
// group nor others may write.
bool IsPrivateFolder(const std::filesystem::path& folder);

// Creates `folder` with mode 0700 when missing (missing parents with the
// default mode) and tells whether it is private afterwards. An existing folder
// keeps its mode.
bool MakePrivateFolder(const std::filesystem::path& folder);

}  // namespace lodexa
