#pragma once
// A downloaded page as the harvest reads it. A body compressed although nobody
// asked for it (gzip, deflate) is unpacked first; a body that still is not the
// directory's text (another encoding, binary bytes, a compression the
// platform cannot unpack) is no page: a failure that may pass, tried again and
// shown, never taken for a page without listings.

#include <string_view>

#include "net/page_fetcher.h"

namespace lodexa {

// Unpacks the body of an arrived `download` where it must be, or turns the
// download into a failure that may pass when its body cannot be read.
void MakeReadable(PageDownload& download);

// True when `bytes` read as UTF-8 text: at most one byte in a hundred a zero
// byte or in a sequence that is not UTF-8 (a stray zero byte or broken
// character, which a browser passes over, does not make a page unreadable;
// another encoding or binary bytes do).
bool ReadsAsUtf8Text(std::string_view bytes);

}  // namespace lodexa
