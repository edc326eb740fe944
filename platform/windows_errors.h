#pragma once
// Windows error numbers as the program's errors and texts, for the Windows
// twins only.

#include <windows.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace lodexa {

// UTF-8, without the line end; in `language` when the system has the words in
// it, else in the system's own language. Empty for a number it has no words for.
std::string WindowsMessage(DWORD error, LANGID language = 0);

// The error `error` (a GetLastError number) as the C library's error where
// one means the same, so that the program's checks and reasons need not know
// the system; otherwise as a system error.
std::error_code ErrorFromWindows(DWORD error);

// The last error of the calling thread, as ErrorFromWindows.
std::error_code LastWindowsError();

// A path as UTF-8, the form the program's texts about files take.
std::string Utf8Path(const std::filesystem::path& path);

}  // namespace lodexa
