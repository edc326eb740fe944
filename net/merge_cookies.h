#pragma once
// Folds the cookies a response set into the cookies a caller keeps for itself.
// Only a fetch given its own cookies does this: the program itself never
// gives one, and uses the shared cookie store instead.

#include "core/text.h"

namespace lodexa {

// Both texts lose their spaces (ASCII and full-width) and keep that form.
// `Cookies` becomes the cookies of `CookiesOut`, then those of `Cookies` whose
// name the response did not set, without entries ending in "=deleted" and
// without exact repeats, joined by "; ". Empty entries are dropped.
void MergeCookies(Text& Cookies, Text& CookiesOut);

}  // namespace lodexa
