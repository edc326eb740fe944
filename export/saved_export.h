#pragma once

#include <string>

namespace lodexa {

// What an export saved, for the window to tell the user.
struct SavedExport {
    std::string path;  // a local path
    int companies = 0;
    // The list's companies from its first that the file holds, each of them.
    int leadingCompanies = 0;
};

}  // namespace lodexa
