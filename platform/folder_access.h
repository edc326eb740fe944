#pragma once

#include <filesystem>

namespace lodexa {

// Whether `folder` is a folder the user may create files in.
bool MayCreateFilesIn(const std::filesystem::path& folder);

}  // namespace lodexa
