#pragma once
// The TCP client and server through which one copy of the program finds
// another: nothing is ever sent or read through them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace lodexa {

// The machine's IPv4 addresses for its host name, in the resolver's order, at most `limit`.
std::vector<std::string> ResolveLocalAddresses(int limit);

// `客户1`: connects once, blocking, and says whether a listener accepted.
class ProbeClient {
public:
    ProbeClient();
    ~ProbeClient();
    ProbeClient(const ProbeClient&) = delete;
    ProbeClient& operator=(const ProbeClient&) = delete;

    bool Connect(const std::string& address, std::uint16_t port, int timeoutMs);

private:
    std::unique_ptr<QTcpSocket> socket_;
};

// `服务器1`: listens on every local IPv4 interface and closes each connection as
// soon as it is accepted, so nobody can make the program hold sockets.
class InstanceListener {
public:
    InstanceListener();
    ~InstanceListener();
    InstanceListener(const InstanceListener&) = delete;
    InstanceListener& operator=(const InstanceListener&) = delete;

    // Closes a previous listener first; false when the port cannot be had.
    bool Listen(std::uint16_t port);

private:
    std::unique_ptr<QTcpServer> server_;
};

}  // namespace lodexa
