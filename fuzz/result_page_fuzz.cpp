// A result page as the directory site might send it: re-encoded and matched
// for its listings.

#include <cstddef>
#include <cstdint>
#include <string>

#include "harvest/search_harvester.h"

namespace {

lodexa::PageDownload Arrived(const std::string& body) {
    lodexa::PageDownload download;
    download.body = body;
    return download;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const auto page = lodexa::ReadResultPage([&](const lodexa::Text&) { return Arrived(body); },
                                             "http://127.0.0.1/");
    for (const auto& listing : page.listings) {
        if (listing.address.size() > size * 2 || listing.title.size() > size * 2) __builtin_trap();
    }
    return 0;
}
