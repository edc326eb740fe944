#include <sys/socket.h>

#include "demo/port_options.h"

namespace lodexa::demo {

void KeepPortToItself(socket_t socket) {
    // Address reuse alone: the library's default also shares the port with
    // any other listener.
    int on = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

}  // namespace lodexa::demo
