#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/guard_socket.h"

namespace lodexa {

GuardSocket OpenGuardSocket(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return kNoGuardSocket;
    // The connections the last copy closed wait out their time on this port:
    // they must not keep the next copy from listening.
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The system caps the backlog asked for at its largest.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, std::numeric_limits<int>::max()) != 0) {
        ::close(fd);
        return kNoGuardSocket;
    }
    return fd;
}

int CloseWaitingConnections(GuardSocket socket, int limit) {
    int closed = 0;
    while (closed < limit) {
        const int peer = ::accept4(static_cast<int>(socket), nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0) {
            ::close(peer);
            ++closed;
        } else if (errno != EINTR && errno != ECONNABORTED) {
            // None waits, or the process has no descriptor left: the next
            // turn of the event loop tries again.
            break;
        }
    }
    return closed;
}

void CloseGuardSocket(GuardSocket socket) {
    if (socket != kNoGuardSocket) ::close(static_cast<int>(socket));
}

}  // namespace lodexa
