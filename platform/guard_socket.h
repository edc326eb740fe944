#pragma once
// The guard's sockets in each system's own calls: the listener needs nothing
// of a connection but its arrival, and the probe nothing but whether it was
// accepted, so neither keeps an object for one.

#include <cstdint>
#include <string>
#include <vector>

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

// Connects to the IPv4 `address` at `port` and closes again at once: true when
// a listener accepted within `timeoutMs`.
bool ConnectOnce(const std::string& address, std::uint16_t port, int timeoutMs);

// The machine's IPv4 addresses for its host name, in the resolver's order, at most `limit`.
std::vector<std::string> ResolveLocalAddresses(int limit);

}  // namespace lodexa
