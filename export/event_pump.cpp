/*
 * Runs the window's pending events at most about once a millisecond during an export, and always
 * on the first call.
 */
#include "export/event_pump.h"

#include "platform/events.h"

namespace lodexa {

void EventPump::Pump() {
    auto now = std::chrono::steady_clock::now();
    if (now < next_) return;
    ProcessPendingEvents();
    next_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
}

}  // namespace lodexa
