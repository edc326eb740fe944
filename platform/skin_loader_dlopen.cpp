/*
 * Loads the skin engine through the POSIX dynamic loader. The folder and copy checks run first,
 * then the library is opened and its entry point looked up. On any failure the result holds no
 * function and a reason.
 */
#include "platform/skin_loader.h"

#include <dlfcn.h>

#include "platform/own_copy.h"
#include "platform/private_folder.h"

namespace lodexa {

SkinEngineLoad LoadSkinEngine(const std::filesystem::path& folder, std::string_view fileName,
                              std::span<const unsigned char> bytes) {
    const auto path = folder / fileName;
    if (!IsPrivateFolder(folder)) {
        return {nullptr, path.string() + ": the folder is missing or others can change it"};
    }
    if (CheckOwnCopy(path, bytes)) return {nullptr, path.string() + ": not the program's own copy"};
    // A full path, so the loader looks in this folder only.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return {nullptr, ::dlerror()};
    ::dlerror();
    // The dlerror call just before clears any earlier error, so a message read after dlsym belongs
    // to this lookup.
    void* entry = ::dlsym(library, kSkinAttachEntryPoint);
    if (entry == nullptr) {
        const char* reason = ::dlerror();
        // When the loader gives no reason, one is built. The library is closed before returning,
        // since nothing can call into it.
        std::string error =
            reason != nullptr ? reason : path.string() + ": no " + kSkinAttachEntryPoint;
        ::dlclose(library);
        return {nullptr, error};
    }
    return {reinterpret_cast<SkinAttachFunction>(entry), {}};
}

}  // namespace lodexa
