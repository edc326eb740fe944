#pragma once
// The desktop's message bus, which the program never needs.

namespace lodexa {

// When no session bus runs, keeps the D-Bus library from starting one
// (dbus-launch) at Qt's first question about the desktop: that would cost the
// start a process and two threads for answers the window does without. Call
// before the application object is made.
void NeverStartASessionBus();

}  // namespace lodexa
