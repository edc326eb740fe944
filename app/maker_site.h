/*
 * Builds the maker's three web addresses by joining plain HTTP, the build setting kMakerHost and a
 * fixed path.
 */
#pragma once
// Addresses on the maker's web server.

#include <string>

#include "lodexa/build_settings.h"

namespace lodexa {

inline std::string MakerHomePage() {
    return std::string("http://") + kMakerHost + "/";
}
inline std::string MakerBannerPage() {
    return std::string("http://") + kMakerHost + "/gg/index.html";
}
inline std::string MakerBannerImage() {
    return std::string("http://") + kMakerHost + "/gg/gg.gif";
}

}  // namespace lodexa
