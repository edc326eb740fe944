/*
 * Reads the /proc/self/exe link to the running program and returns its parent folder, or an empty
 * string when the link cannot be read.
 */
#include "platform/program_folder.h"

#include <filesystem>
#include <system_error>

namespace lodexa {

std::string ProgramFolder() {
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

}  // namespace lodexa
