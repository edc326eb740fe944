/*
 * Tells whether the user may create files in a folder: it must be a folder they may write and
 * search.
 */
#include <unistd.h>

#include <system_error>

#include "platform/folder_access.h"

namespace lodexa {

bool MayCreateFilesIn(const std::filesystem::path& folder) {
    std::error_code error;
    return std::filesystem::is_directory(folder, error) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace lodexa
