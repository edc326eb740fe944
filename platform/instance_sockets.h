#pragma once
// The TCP server through which one copy of the program finds another, and the
// address the probe (`客户1`) asks: nothing is ever sent or read through them.

#include <cstdint>
#include <memory>

#include "platform/guard_socket.h"

class QSocketNotifier;

namespace lodexa {

// Where the listener answers and the probe asks: the loopback address alone,
// so no other machine reaches the guard.
inline constexpr char kGuardAddress[] = "127.0.0.1";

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
