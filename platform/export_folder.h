#pragma once

#include <string>
#include <vector>

namespace lodexa {

// The folder the exports' save dialog opens in before any path was chosen:
// the program's own folder when the user may write there, otherwise the
// user's documents folder, otherwise home.
std::string InitialExportFolder();

// The first of `folders` that is a folder the user may create files in; the
// last one when none is.
std::string FirstWritableFolder(const std::vector<std::string>& folders);

}  // namespace lodexa
