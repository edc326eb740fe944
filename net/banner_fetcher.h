#pragma once
// The routine the maker's banner image is downloaded with at start.

#include <optional>
#include <string_view>

#include "core/text.h"

namespace lodexa {

inline constexpr char kBannerAgent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";

// The five optional parameters after the address, in their order. A pointer is
// a variable of the caller that the fetch reads and writes, supplied when not
// null. `Proxy` and `RawHeadersOut` act by being supplied; `Verb`, `Headers`
// and `Body` by their values. The program itself passes the address alone;
// the parameters serve the routine's other callers and its tests.
struct BannerFetcherParams {
    // The request verb; becomes "GET" unless it reads "POST" in any letter case.
    Text* Verb = nullptr;
    // An HTTP proxy, host and port.
    std::optional<Text> Proxy{};
    // Extra request lines, each ended by "\r\n"; receives the composed block.
    Text* Headers = nullptr;
    // The request body, sent with "POST" only.
    Text Body{};
    // The final response's raw header block.
    Text* RawHeadersOut = nullptr;
};

// Downloads `Url` and returns the body; empty on every failure. It blocks its
// caller for the whole exchange: the window runs it on a work lane.
ByteText BannerFetcher(std::string_view Url, const BannerFetcherParams& params = {});

}  // namespace lodexa
