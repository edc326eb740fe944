#pragma once

#include <string>

namespace lodexa {

// What an export saved, for the window to tell the user.
struct SavedExport {
    std::string path;  // a local path
    int companies = 0;
};

}  // namespace lodexa
