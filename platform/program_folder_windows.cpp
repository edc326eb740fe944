/*
 * Fetches the program's path into a buffer that grows until the path fits, then returns its parent
 * folder through Utf8Path.
 */
#include <windows.h>

#include <filesystem>
#include <string>

#include "platform/program_folder.h"
#include "platform/windows_errors.h"

namespace lodexa {

std::string ProgramFolder() {
    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (size == 0) return {};
        // A size equal to the buffer means the path was cut short, so the buffer doubles, for
        // example from 260 to 520.
        if (size < program.size()) {
            program.resize(size);
            break;
        }
        program.resize(program.size() * 2);
    }
    return Utf8Path(std::filesystem::path(program).parent_path());
}

}  // namespace lodexa
