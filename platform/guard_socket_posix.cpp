/*
 * Gives the guard its loopback sockets with POSIX calls, holding each as a plain descriptor
 * widened to GuardSocket. The listener is non-blocking, so draining it stops as soon as no
 * connection waits. The probe connects without blocking and waits on poll up to a deadline.
 * Address lookup asks the resolver for the host name's IPv4 entries. No state lasts between calls.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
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
    // Bound to loopback alone, so the listener cannot be reached from another machine.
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
        // The listener is non-blocking, so accept fails with EAGAIN instead of waiting once none
        // is left.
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

bool ConnectOnce(const std::string& address, std::uint16_t port, int timeoutMs) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return false;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // A loopback connect may finish at once; otherwise it reports EINPROGRESS and its completion
    // is awaited.
    bool accepted = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
    if (!accepted && errno == EINPROGRESS) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        pollfd connecting{fd, POLLOUT, 0};
        int ready = -1;
        // Each turn polls for the time left to one fixed deadline, so a poll cut short by a signal
        // resumes with less time, not the whole timeout; 500 ms asked and 200 ms spent before an
        // EINTR leave about 300 ms. A poll that times out gives 0 and ends the loop.
        for (auto left = std::chrono::milliseconds(timeoutMs); ready < 0 && left.count() >= 0;
             left = std::chrono::duration_cast<std::chrono::milliseconds>(
                 deadline - std::chrono::steady_clock::now())) {
            ready = ::poll(&connecting, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno != EINTR) break;
        }
        int error = 0;
        socklen_t size = sizeof error;
        // Writable alone does not mean accepted: a refused connect also wakes poll, so the
        // socket's pending error decides.
        accepted =
            ready == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    ::close(fd);
    return accepted;
}

std::vector<std::string> ResolveLocalAddresses(int limit) {
    std::vector<std::string> addresses;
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
        // The hints ask for AF_INET alone, so each entry's address is read as sockaddr_in.
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (::inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) != nullptr) {
            addresses.emplace_back(text);
        }
    }
    ::freeaddrinfo(found);
    return addresses;
}

}  // namespace lodexa
