#pragma once
// Whether a file the program installed is still its own copy: a library
// loaded from it runs with the user's rights, so a file someone else could
// have changed, or that differs by one byte, is not taken.

#include <filesystem>
#include <optional>
#include <span>

namespace lodexa {

enum class CopyFault {
    Missing,
    Link,      // a symbolic link, a junction, or a file with a second name
    NotAFile,  // a folder, a pipe, a device
    OtherOwner,
    WritableByOthers,  // the group or others may change it
    Unreadable,
    Differs,  // in size or in content
};

// What keeps the file at `path` from being the user's own copy of `bytes`:
// none when it is a regular file with one name, owned by the user, that
// nobody else may change, holding exactly `bytes`. Never follows a link and
// never waits on a pipe.
std::optional<CopyFault> CheckOwnCopy(const std::filesystem::path& path,
                                      std::span<const unsigned char> bytes);

}  // namespace lodexa
