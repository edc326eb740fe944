#include "platform/events.h"

#include <QCoreApplication>

namespace lodexa {

void ProcessPendingEvents() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

}  // namespace lodexa
