#pragma once
// The system's font set-up, which the window needs before its first show.

#include <memory>

namespace lodexa {

// Reads the font configuration and the font caches on a thread of its own
// while the application object connects to the display, so the window finds
// them ready; the set-up ends, at the latest, when the result goes. Where the
// system has no such set-up (Windows), does nothing. Call before the
// application object is made.
class FontSetup {
public:
    FontSetup();
    ~FontSetup();
    FontSetup(const FontSetup&) = delete;
    FontSetup& operator=(const FontSetup&) = delete;

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

}  // namespace lodexa
