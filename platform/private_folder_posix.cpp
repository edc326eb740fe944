/*
 * lstat examines the path itself, so a link pointing to a private folder is refused.
 */
#include "platform/private_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

namespace lodexa {
bool IsPrivateFolder(const std::filesystem::path& folder) {
    struct stat info {};
    return ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    // The results of create_directories and mkdir are ignored. A failure, or a folder that already
    // exists, is judged only by the final IsPrivateFolder.
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path(), error);
    ::mkdir(folder.c_str(), S_IRWXU);
    return IsPrivateFolder(folder);
}

}  // namespace lodexa
