#pragma once
// Lets the window handle what is pending (clicks, timer ticks, repaints) from
// inside a long handler, as the banner download and the exports do.

#include <functional>

namespace lodexa {

void ProcessPendingEvents();

// Runs `work` on a thread of its own while the window goes on handling its
// events; returns once `work` has ended.
void RunBesideEvents(const std::function<void()>& work);

}  // namespace lodexa
