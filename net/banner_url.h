#pragma once
// How the banner fetcher splits an address. It knows the "http://" scheme
// only: anything else is taken for part of the host.

#include <string_view>

#include "core/text.h"

namespace lodexa {

// The lower-cased host, without port.
Text HostOfUrl(std::string_view Url);

// The port after the host, 80 when none is written, 0 when the colon has no number.
int PortOfUrl(std::string_view Url);

// The path and query for the request line, letter case as written; "/" when the
// address has none.
Text PathOfUrl(std::string_view Url);

}  // namespace lodexa
