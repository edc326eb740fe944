// A company page as the directory site might send it: re-encoded and matched
// for its company blocks.

#include <cstddef>
#include <cstdint>
#include <string>

#include "harvest/detail_harvester.h"

namespace {

lodexa::PageDownload Arrived(const std::string& body) {
    lodexa::PageDownload download;
    download.body = body;
    return download;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    lodexa::ReadCompanyPage([&](const lodexa::Text&) { return Arrived(body); },
                            "http://127.0.0.1/");
    return 0;
}
