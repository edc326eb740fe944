#pragma once
// How the page fetcher splits an address: optional "http://" or "https://",
// host, optional colon and port, optional path and query.

#include <string_view>

#include "core/text.h"

namespace lodexa {

// The lower-cased host; with `keepPort`, followed by its colon and port when the
// address has them. A scheme counts only at the start of the address, so an
// address that carries another one in its query keeps its own host.
Text UrlHost(std::string_view Url, bool keepPort);

// The port to connect to: the one written after the host, else 443 for https
// and 80 for anything else. A colon without a number gives 0.
int UrlPort(std::string_view Url);

// The path and query for the request line, letter case as written; "/" when
// the address has none.
Text UrlPath(std::string_view Url);

}  // namespace lodexa
