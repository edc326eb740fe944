/*
 * Serves the skin engine and the skin files embedded in the program as byte spans. A number that
 * shares a file is first mapped to the number that owns it, and the embedded files are then
 * searched by that number.
 */
#include "app/skin_catalog.h"

#include <algorithm>
#include <array>
#include <utility>

#include "embedded/lodexa_skin_engine.h"
#include "embedded/lodexa_skin_files.h"

namespace lodexa {
namespace {

// Numbers that have no file of their own, and the number whose file they use.
constexpr std::array<std::pair<int, int>, 4> kSharedNumbers{{{1, 0}, {35, 2}, {40, 39}, {48, 18}}};

int FileNumber(int number) {
    for (const auto& [shared, owner] : kSharedNumbers) {
        if (number == shared) return owner;
    }
    return number;
}

}  // namespace

constexpr std::string_view kSkinEngineFileName = LODEXA_SKIN_ENGINE_FILE_NAME;

std::span<const unsigned char> SkinEngineLibraryBytes() {
    return lodexa_skin_engine();
}

std::span<const unsigned char> SkinFileBytes(int number) {
    // Numbers out of range, for example -1 or 61, and numbers with no embedded entry give an empty
    // span.
    if (number < 0 || number > 60) return {};
    const int fileNumber = FileNumber(number);
    const auto* file = std::find_if(std::begin(kEmbeddedSkinFiles), std::end(kEmbeddedSkinFiles),
                                    [&](const auto& entry) { return entry.number == fileNumber; });
    return file == std::end(kEmbeddedSkinFiles) ? std::span<const unsigned char>() : file->bytes();
}

}  // namespace lodexa
