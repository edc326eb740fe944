#pragma once
// The guard's listening socket in each system's own calls: the listener needs
// nothing of a connection but its arrival, so it keeps no object for one.

#include <cstdint>

namespace lodexa {

// A socket as the system numbers it; kNoGuardSocket for none.
using GuardSocket = std::intptr_t;
inline constexpr GuardSocket kNoGuardSocket = -1;

// A non-blocking socket listening on 127.0.0.1 at `port` with the largest
// backlog the system allows; kNoGuardSocket when the port cannot be had.
GuardSocket OpenGuardSocket(std::uint16_t port);

// Accepts waiting connections and closes each at once, reading nothing, until
// none waits or `limit` are done; returns how many it closed.
int CloseWaitingConnections(GuardSocket socket, int limit);

void CloseGuardSocket(GuardSocket socket);

}  // namespace lodexa
