#pragma once
// The system's font set-up, which the window needs before its first show.

#include <QFont>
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

    // `font` hinted as the system's configuration has it at the size it is
    // drawn. Qt reads how strongly a font is to be hinted from the
    // configuration but not whether it is to be hinted at all, which a font's
    // own configuration may turn off (WenQuanYi's does): unwanted, the hinting
    // also costs the window's first text the hinter's reading of the whole
    // font. Waits for the set-up. Call with the application made.
    QFont Hinted(QFont font);

private:
    struct Work;
    std::unique_ptr<Work> work_;
};

}  // namespace lodexa
