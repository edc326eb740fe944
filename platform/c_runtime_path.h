#pragma once
// A path as a library that opens files with the C runtime's fopen takes it:
// on Linux the UTF-8 itself, on Windows the system's narrow code page, which
// the C runtime there reads file names in.

#include <string>

namespace lodexa {

// `utf8` names a file whose folder exists. Where the code page lacks a
// character of the folder, the folder's short name stands in for it.
std::string CRuntimePath(const std::string& utf8);

}  // namespace lodexa
