#pragma once
// Lets the window handle what is pending (clicks, timer ticks, repaints) from
// inside a long handler, as the banner download and the exports do.

namespace lodexa {

void ProcessPendingEvents();

}  // namespace lodexa
