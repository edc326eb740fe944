#pragma once
// Loads the skin engine library from the private library folder by its file
// name and finds its entry point. Nothing else is searched: no system folder,
// no library path from the environment.

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace lodexa {

// Gives the running application the look of the skin file at `skinPath`; the
// second text is reserved and passed empty.
using SkinAttachFunction = int (*)(const char* skinPath, const char* reserved);

inline constexpr char kSkinAttachEntryPoint[] = "SkinH_AttachEx";

struct SkinEngineLoad {
    SkinAttachFunction attach = nullptr;  // null when the engine could not be loaded
    std::string error;                    // why not, when `attach` is null
};

// Loads `folder`/`fileName` and resolves kSkinAttachEntryPoint. Refuses a folder
// that is not private (IsPrivateFolder) and a file that is not the user's own
// copy of `bytes` (CheckOwnCopy). A loaded engine stays loaded until the
// process ends.
SkinEngineLoad LoadSkinEngine(const std::filesystem::path& folder, std::string_view fileName,
                              std::span<const unsigned char> bytes);

}  // namespace lodexa
