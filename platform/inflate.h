#pragma once
// Bodies that a server compressed although nobody asked it to: gzip and
// deflate, through zlib.

#include <optional>
#include <string_view>

#include "core/text.h"

namespace lodexa {

// The bytes that `compressed` holds in the gzip format, or as a zlib stream or
// a bare deflate stream; none when it is none of them or is cut short.
// `limit` bounds what it may unpack to: a bomb unpacks to nothing.
std::optional<ByteText> Inflate(std::string_view compressed, std::size_t limit);

}  // namespace lodexa
