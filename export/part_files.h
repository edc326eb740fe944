#pragma once
// The partial files that exports write beside their targets, named
// ".lodexa-<pid>-<n>.part" after the process that writes them. One that a
// killed copy of the program left behind is stale: it is removed the next time
// the program exports into its folder or starts with that folder as the one
// its save dialog opens in.

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"

namespace lodexa {

// Creates a new partial file in `folder`, open for writing with `mode`, and
// sets `path`; a closed file and `error` when it cannot. It counts as this
// process's own until released.
WritableFile CreatePartFile(const std::filesystem::path& folder, unsigned mode, std::string& path,
                            std::error_code& error);

// The partial file at `path` was renamed or removed.
void ReleasePartFile(const std::string& path);

// Removes the partial files in `folder` whose process no longer runs, and
// those named after this process that it does not hold. Nothing else.
void RemoveStalePartFiles(const std::filesystem::path& folder);

}  // namespace lodexa
