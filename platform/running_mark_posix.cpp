#include "platform/running_mark.h"

namespace lodexa {

void MarkProgramRunning() {}

}  // namespace lodexa
