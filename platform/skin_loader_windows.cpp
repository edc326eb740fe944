#include <windows.h>

#include "platform/own_copy.h"
#include "platform/private_folder.h"
#include "platform/skin_loader.h"
#include "platform/windows_errors.h"

namespace lodexa {

SkinEngineLoad LoadSkinEngine(const std::filesystem::path& folder, std::string_view fileName,
                              std::span<const unsigned char> bytes) {
    const auto path = folder / fileName;
    if (!IsPrivateFolder(folder)) {
        return {nullptr, Utf8Path(path) + ": the folder is missing or others can change it"};
    }
    if (CheckOwnCopy(path, bytes))
        return {nullptr, Utf8Path(path) + ": not the program's own copy"};
    // A full path, so the loader looks in this folder only.
    HMODULE library = ::LoadLibraryW(path.c_str());
    if (library == nullptr)
        return {nullptr, Utf8Path(path) + ": " + WindowsMessage(::GetLastError())};
    FARPROC entry = ::GetProcAddress(library, kSkinAttachEntryPoint);
    if (entry == nullptr) {
        ::FreeLibrary(library);
        return {nullptr, Utf8Path(path) + ": no " + kSkinAttachEntryPoint};
    }
    // Through void(*)(): the one function type any other may be cast from.
    return {reinterpret_cast<SkinAttachFunction>(reinterpret_cast<void (*)()>(entry)), {}};
}

}  // namespace lodexa
