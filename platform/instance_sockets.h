#pragma once
// The TCP client and server through which one copy of the program finds
// another: nothing is ever sent or read through them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/guard_socket.h"

class QObject;
class QSocketNotifier;
class QTcpSocket;

namespace lodexa {

// Where the listener answers and the probe asks: the loopback address alone,
// so no other machine reaches the guard.
inline constexpr char kGuardAddress[] = "127.0.0.1";

// The machine's IPv4 addresses for its host name, in the resolver's order, at most `limit`.
std::vector<std::string> ResolveLocalAddresses(int limit);

// `客户1`: connects once, blocking, and says whether a listener accepted.
class ProbeClient {
public:
    ProbeClient();
    ~ProbeClient();

    bool Connect(const std::string& address, std::uint16_t port, int timeoutMs);

private:
    std::unique_ptr<QTcpSocket> socket_;
};

// `服务器1`: listens on kGuardAddress and closes each connection as soon as it
// is accepted, reading nothing and keeping nothing of it, so nobody can make
// the program hold sockets or memory.
class InstanceListener {
public:
    // Connections closed in one turn of the event loop at most: a flood of
    // connects takes turns with the window's own events.
    static constexpr int kClosesPerTurn = 64;

    InstanceListener();
    ~InstanceListener();

    // Closes a previous listener first; false when the port cannot be had.
    bool Listen(std::uint16_t port);
    // Connections accepted and closed since the listener was made.
    std::uint64_t ClosedConnections() const { return closed_; }

private:
    void Stop();

    // The notifier that wakes the listener, and the socket it watches.
    std::unique_ptr<QSocketNotifier> notifier_;
    GuardSocket socket_ = kNoGuardSocket;
    std::uint64_t closed_ = 0;
};

}  // namespace lodexa
