#pragma once
// The skin engine library and the skin files that the program carries inside
// itself as bytes.

#include <span>
#include <string_view>

namespace lodexa {

// The engine's file name in the private library folder.
extern const std::string_view kSkinEngineFileName;

std::span<const unsigned char> SkinEngineLibraryBytes();

// The skin file of a skin number from 0 to 60, empty for any other number.
// 57 distinct files: 1, 35, 40 and 48 share the files of 0, 2, 39 and 18.
std::span<const unsigned char> SkinFileBytes(int number);

}  // namespace lodexa
