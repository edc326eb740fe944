#include "platform/session_bus.h"

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>
#include <system_error>

namespace lodexa {

void NeverStartASessionBus() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) return;
    // The library's default address when none is given: a bus runs there.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    std::error_code error;
    if (!runtime.isEmpty() &&
        std::filesystem::exists(std::filesystem::path(runtime.toStdString()) / "bus", error)) {
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArrayLiteral("disabled:"));
}

}  // namespace lodexa
