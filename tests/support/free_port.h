#pragma once
// A TCP port on 127.0.0.1 that nobody listens on at the moment of asking.

#include <cstdint>

#include "tests/support/sockets.h"

namespace lodexa::testing {

inline std::uint16_t FreePort() {
    StartSockets();
    SocketHandle fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    CloseSocket(fd);
    return ntohs(address.sin_port);
}

}  // namespace lodexa::testing
