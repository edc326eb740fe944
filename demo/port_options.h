#pragma once
// The listening socket's options: the port may be taken again at once after
// a stop, but never shared with another listener, so a second copy of the
// demo fails to start instead of splitting the requests.

#include <httplib.h>

namespace lodexa::demo {

void KeepPortToItself(socket_t socket);

}  // namespace lodexa::demo
