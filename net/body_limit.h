#pragma once

#include <cstddef>

namespace lodexa {

// A download that grows past this many bytes fails as a whole: no page or
// banner of the sites comes near it, and a broken or hostile server must not
// exhaust memory.
inline constexpr std::size_t kMaxBodyBytes = 32 * 1024 * 1024;

}  // namespace lodexa
