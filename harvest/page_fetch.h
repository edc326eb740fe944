#pragma once

#include <functional>

#include "platform/text.h"

namespace lodexa {

// Downloads a page by its address: the body, empty on any failure.
using PageFetch = std::function<ByteText(const Text& url)>;

}  // namespace lodexa
