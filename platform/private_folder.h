#pragma once
// Folders only the current user can change. A library loaded by name must come
// from such a folder: anyone who can write there could plant one.

#include <filesystem>

namespace lodexa {

// The user's own folder for what the program keeps: $XDG_DATA_HOME/lodexa, by
// default ~/.local/share/lodexa; %LOCALAPPDATA%\lodexa on Windows. Empty when
// the system names no data folder.
std::filesystem::path PrivateDataFolder();

// A real folder (not a symbolic link) owned by the effective user that neither
// group nor others may write. On Windows: no link or junction, owned by the
// user, and its access list lets nobody but the user, the system and the
// administrators change what is in it.
bool IsPrivateFolder(const std::filesystem::path& folder);

// Creates `folder` with mode 0700 (on Windows: an access list of the user and
// the system alone) when missing (missing parents with the
// default mode) and tells whether it is private afterwards. An existing folder
// keeps its mode.
bool MakePrivateFolder(const std::filesystem::path& folder);

}  // namespace lodexa
