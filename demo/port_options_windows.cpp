#include "demo/port_options.h"

namespace lodexa::demo {

void KeepPortToItself(socket_t socket) {
    // Windows takes a port again at once by itself; its address reuse would
    // share the port with any other listener.
    int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on),
               sizeof on);
}

}  // namespace lodexa::demo
