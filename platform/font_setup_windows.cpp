#include "platform/font_setup.h"

namespace lodexa {

// Windows keeps its fonts ready for every program.
struct FontSetup::Work {};

FontSetup::FontSetup() = default;

FontSetup::~FontSetup() = default;

QFont FontSetup::Hinted(QFont font) {
    return font;
}

}  // namespace lodexa
