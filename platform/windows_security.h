#pragma once
// Who owns and who may change a file or folder, for the Windows twins only:
// the counterpart of a file's owner and its group and other write bits.

#include <windows.h>

#include <filesystem>
#include <string>

namespace lodexa {

// True when `sid` is the user the process runs as, or the Administrators
// group where the system gives that group what the process creates (as it
// does for an elevated administrator).
bool IsOwnSid(PSID sid);

// True when `handle` (opened with READ_CONTROL) belongs to the process's user
// and grants the right to change it to nobody but that user, the system and
// the administrators.
bool OnlyUserMayChange(HANDLE handle);

// Whether the process's user is granted `rights` on the file or folder at `path`.
bool UserMay(const std::filesystem::path& path, ACCESS_MASK rights);

// The security descriptor language's text for a folder only the user and the
// system may use, its entries not inherited from above: for CreateDirectoryW.
std::wstring PrivateFolderDescriptor();

}  // namespace lodexa
