/*
 * Serves raw TCP connections on loopback for tests: the constructor binds a listening socket to a
 * free port and starts an accept thread, which runs the test's handler on a new thread for each
 * connection. RawConnection keeps unread bytes in a buffer and hands each request it reads to the
 * listener, which stores it under the mutex and wakes WaitForRequests. The destructor sets
 * stopping_ before stopping the accept thread, then joins every connection thread.
 */
#include "tests/support/raw_http_listener.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>
#include <utility>

namespace lodexa::testing {
namespace {

// Header names match in any case because a lowered copy is searched; the leading "\r\n" in the
// search keeps a header whose name merely ends in content-length from matching.
std::size_t ContentLength(std::string_view head) {
    std::string lower(head);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::size_t at = lower.find("\r\ncontent-length:");
    if (at == std::string::npos) return 0;
    // 17 skips "\r\ncontent-length:"; a head with no such header counts as having no body.
    return std::stoul(lower.substr(at + 17));
}

}  // namespace

bool RawConnection::Receive() {
    char chunk[65536];
    const auto count = ::recv(fd_, chunk, sizeof chunk, 0);
    if (count <= 0) return false;
    buffered_.append(chunk, static_cast<std::size_t>(count));
    return true;
}

std::string RawConnection::ReadRequest() {
    std::size_t headEnd;
    while ((headEnd = buffered_.find("\r\n\r\n")) == std::string::npos) {
        if (!Receive()) return {};
    }
    // The head is cut at headEnd + 2 so its last header keeps its "\r\n". Example: "\r\n\r\n" at
    // 100 and Content-Length 10 give total 114.
    const std::size_t total = headEnd + 4 + ContentLength(buffered_.substr(0, headEnd + 2));
    // A client that closes mid-body yields the bytes that did arrive.
    while (buffered_.size() < total) {
        if (!Receive()) break;
    }
    std::string request = buffered_.substr(0, std::min(total, buffered_.size()));
    // Bytes past this request stay buffered for the next read.
    buffered_.erase(0, request.size());
    owner_.Record(request);
    return request;
}

std::string RawConnection::ReadSome() {
    if (buffered_.empty()) Receive();
    std::string bytes = std::exchange(buffered_, {});
    if (!bytes.empty()) owner_.Record(bytes);
    return bytes;
}

bool RawConnection::Send(std::string_view bytes) {
    // send may take only part of the bytes, so the loop resends the rest.
    while (!bytes.empty()) {
        const auto sent = ::send(fd_, bytes.data(), static_cast<int>(bytes.size()), kNoSignal);
        if (sent <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

void RawConnection::WaitForClose() {
    while (Receive())
        buffered_.clear();
}

void RawConnection::ResetOnClose() {
    // Linger on with a zero timeout makes the later close send a reset.
    const linger abort{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
}

RawHttpListener::RawHttpListener(Handler handler) : handler_(std::move(handler)) {
    StartSockets();
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        CloseSocket(listenFd_);
        throw std::runtime_error("no listening socket on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    acceptThread_ = std::thread([this] { Accept(); });
}

RawHttpListener::~RawHttpListener() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // A connection marked closed here is not closed again by its own thread.
        for (Connection& connection : connections_) {
            if (connection.open && WakeConnection(connection.fd)) connection.open = false;
        }
    }
    StopListener(listenFd_, acceptThread_);
    for (Connection& connection : connections_)
        connection.thread.join();
}

std::string RawHttpListener::Address() const {
    return "127.0.0.1:" + std::to_string(port_);
}

std::string RawHttpListener::Url(std::string_view path) const {
    return "http://" + Address() + std::string(path);
}

std::vector<std::string> RawHttpListener::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

bool RawHttpListener::WaitForRequests(std::size_t count) const {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::seconds(30),
                             [&] { return requests_.size() >= count; });
}

RawHttpListener::Handler RawHttpListener::Replying(std::string reply) {
    return [reply = std::move(reply)](RawConnection& connection) {
        if (!connection.ReadRequest().empty()) connection.Send(reply);
    };
}

void RawHttpListener::Accept() {
    while (true) {
        const SocketHandle fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd == kNoSocket) return;
        std::lock_guard lock(mutex_);
        // A connection accepted while the destructor runs is closed at once rather than given a
        // thread the destructor might miss.
        if (stopping_) {
            CloseSocket(fd);
            return;
        }
        // connections_ is a list so this reference, captured by the thread, survives later
        // emplace_back calls.
        Connection& connection = connections_.emplace_back(Connection{fd, true, {}});
        connection.thread = std::thread([this, &connection] {
            RawConnection raw(connection.fd, *this);
            handler_(raw);
            std::lock_guard closing(mutex_);
            if (connection.open) CloseSocket(connection.fd);
            connection.open = false;
        });
    }
}

void RawHttpListener::Record(std::string request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
    arrived_.notify_all();
}

// Example: ("200 OK", "", "hi") gives "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi".
std::string HttpResponse(std::string_view status, std::string_view headers, std::string_view body) {
    return "HTTP/1.1 " + std::string(status) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + std::string(headers) +
           "\r\n" + std::string(body);
}

}  // namespace lodexa::testing
