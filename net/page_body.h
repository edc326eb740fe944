#pragma once
// The storage of a downloaded page's body passes from one page to the next:
// the fetcher takes it for the download, the step that has read the page
// gives it back.

#include "core/text.h"

namespace lodexa {

// An empty body, with the storage of an earlier page's when one waits.
ByteText NewPageBody();

// Keeps the storage of `body` for a later download; leaves `body` empty.
void ReleasePageBody(ByteText& body);

}  // namespace lodexa
