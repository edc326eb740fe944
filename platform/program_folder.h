#pragma once

#include <string>

namespace lodexa {

// The folder that holds the running program file.
std::string ProgramFolder();

}  // namespace lodexa
