/*
 * Gives the guard its loopback sockets with Winsock, holding each SOCKET widened to GuardSocket.
 * Opening, probing and resolving first make sure Winsock was started, and give no socket, false or
 * no addresses when it was not. The listener and the probe are both non-blocking: draining stops
 * once accept has nothing, and the probe waits on select up to its timeout. No state but the
 * start-up result lasts between calls.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "platform/guard_socket.h"

namespace lodexa {
namespace {

SOCKET Native(GuardSocket socket) {
    // SOCKET is an unsigned handle: kNoGuardSocket, -1, converts to INVALID_SOCKET.
    return static_cast<SOCKET>(socket);
}

// Winsock counts its users: this one starts it once and keeps it.
bool WinsockStarted() {
    // Started on the first call alone, even when threads race for it, and never cleaned up, so
    // Winsock stays up until the process ends.
    static const bool started = [] {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

}  // namespace

GuardSocket OpenGuardSocket(std::uint16_t port) {
    if (!WinsockStarted()) return kNoGuardSocket;
    const SOCKET native = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (native == INVALID_SOCKET) return kNoGuardSocket;
    // No other program may take the port over while this copy holds it.
    BOOL exclusive = TRUE;
    ::setsockopt(native, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive),
                 sizeof exclusive);
    u_long nonBlocking = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = ::htons(port);
    address.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    // Made non-blocking before bind and listen, so each accept on it returns at once; a failure at
    // any step closes the socket.
    if (::ioctlsocket(native, FIONBIO, &nonBlocking) != 0 ||
        ::bind(native, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(native, SOMAXCONN) != 0) {
        ::closesocket(native);
        return kNoGuardSocket;
    }
    return static_cast<GuardSocket>(native);
}

int CloseWaitingConnections(GuardSocket socket, int limit) {
    int closed = 0;
    while (closed < limit) {
        // With none waiting, accept fails with WSAEWOULDBLOCK, which ends the loop.
        const SOCKET peer = ::accept(Native(socket), nullptr, nullptr);
        if (peer != INVALID_SOCKET) {
            ::closesocket(peer);
            ++closed;
        } else if (::WSAGetLastError() != WSAECONNRESET) {
            break;
        }
    }
    return closed;
}

void CloseGuardSocket(GuardSocket socket) {
    if (socket != kNoGuardSocket) ::closesocket(Native(socket));
}

bool ConnectOnce(const std::string& address, std::uint16_t port, int timeoutMs) {
    if (!WinsockStarted()) return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = ::htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return false;
    const SOCKET native = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (native == INVALID_SOCKET) return false;
    u_long nonBlocking = 1;
    bool accepted = false;
    if (::ioctlsocket(native, FIONBIO, &nonBlocking) == 0) {
        // A loopback connect may finish at once; otherwise WSAEWOULDBLOCK means it is under way.
        accepted = ::connect(native, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
        if (!accepted && ::WSAGetLastError() == WSAEWOULDBLOCK) {
            // A refused connect shows in the exception set, an accepted one in the write set.
            fd_set writable;
            fd_set failed;
            FD_ZERO(&writable);
            FD_ZERO(&failed);
            FD_SET(native, &writable);
            FD_SET(native, &failed);
            // The timeout split into seconds and microseconds: 1500 ms gives 1 s and 500000 µs.
            timeval wait{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
            // Winsock ignores the first argument of select; a timeout returns 0 and leaves
            // `accepted` false.
            accepted = ::select(0, nullptr, &writable, &failed, &wait) > 0 &&
                       FD_ISSET(native, &writable) != 0;
        }
    }
    ::closesocket(native);
    return accepted;
}

std::vector<std::string> ResolveLocalAddresses(int limit) {
    std::vector<std::string> addresses;
    if (!WinsockStarted()) return addresses;
    char name[256] = {};
    // The last byte stays zero, so the name ends even when gethostname cuts it short.
    if (::gethostname(name, sizeof name - 1) != 0) return addresses;
    addrinfo wanted{};
    wanted.ai_family = AF_INET;
    wanted.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &wanted, &found) != 0) return addresses;
    for (const addrinfo* entry = found;
         entry != nullptr && static_cast<int>(addresses.size()) < limit; entry = entry->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        // The hints ask for AF_INET alone, so each entry's address is an IPv4 one.
        in_addr ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr)->sin_addr;
        if (::inet_ntop(AF_INET, &ipv4, text, sizeof text) != nullptr) {
            addresses.emplace_back(text);
        }
    }
    ::freeaddrinfo(found);
    return addresses;
}

}  // namespace lodexa
