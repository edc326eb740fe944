#include <fontconfig/fontconfig.h>

#include <thread>

#include "platform/font_setup.h"

namespace lodexa {

// Fontconfig makes its configuration once: should Qt ask first, it makes one
// of its own and the slower of the two is dropped.
struct FontSetup::Work {
    std::jthread thread{[] { FcInit(); }};
};

FontSetup::FontSetup() : work_(std::make_unique<Work>()) {}

FontSetup::~FontSetup() = default;

}  // namespace lodexa
