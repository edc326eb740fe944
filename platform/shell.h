#pragma once

#include "core/text.h"

namespace lodexa {

// Hands a web address to the desktop's default browser; the outcome is not examined.
void OpenInBrowser(const Text& address);

}  // namespace lodexa
