#pragma once

#include <functional>

#include "core/text.h"
#include "net/page_fetcher.h"

namespace lodexa {

// Downloads a page by its address, telling why it failed when it did.
using PageFetch = std::function<PageDownload(const Text& url)>;

}  // namespace lodexa
