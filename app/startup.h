#pragma once

namespace lodexa {

// The program from start to end: installs the skin engine, loads the window,
// runs its creation handler and then the event loop until the window closes.
int RunLodexa(int argc, char** argv);

}  // namespace lodexa
