#include <windows.h>

#include "platform/folder_access.h"
#include "platform/windows_security.h"

namespace lodexa {

bool MayCreateFilesIn(const std::filesystem::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    // A folder's read-only attribute does not keep files out: its access list does.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           UserMay(folder, FILE_ADD_FILE);
}

}  // namespace lodexa
