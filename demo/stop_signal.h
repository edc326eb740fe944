#pragma once
// The demo runs until the user interrupts it (Ctrl+C) or the system asks it
// to end.

namespace lodexa::demo {

// Before any thread starts: the stop requests then reach WaitForStop alone.
void PrepareForStop();

// Returns once a stop was asked for.
void WaitForStop();

}  // namespace lodexa::demo
