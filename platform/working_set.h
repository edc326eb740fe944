#pragma once

namespace lodexa {

// Hands the memory the process no longer uses back to the system.
void TrimWorkingSet();

}  // namespace lodexa
