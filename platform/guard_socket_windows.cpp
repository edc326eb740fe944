#include <winsock2.h>

#include "platform/guard_socket.h"

namespace lodexa {
namespace {

SOCKET Native(GuardSocket socket) {
    return static_cast<SOCKET>(socket);
}

// Winsock counts its users: this one starts it once and keeps it.
bool WinsockStarted() {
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

}  // namespace lodexa
