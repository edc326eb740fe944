// The fetcher reading any answer a server on 127.0.0.1 sends: status line,
// header block (Retry-After among it) and body, cut off where the input ends.
// Redirects are not followed: an answer must never send the fetcher elsewhere.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "net/page_fetcher.h"

namespace {

// Answers one connection at a time with the answer set for it, reading the
// request's header block first, then closes the connection.
class AnswerServer {
public:
    AnswerServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            __builtin_trap();
        }
        port_ = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }

    std::uint16_t Port() const { return port_; }

    void SetAnswer(std::string answer) {
        std::lock_guard lock(mutex_);
        answer_ = std::move(answer);
    }

private:
    void Serve() {
        for (;;) {
            const int connection = ::accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                request.append(buffer, static_cast<std::size_t>(got));
            }
            std::string answer;
            {
                std::lock_guard lock(mutex_);
                answer = answer_;
            }
            ::send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::shutdown(connection, SHUT_WR);
            ::close(connection);
        }
    }

    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::mutex mutex_;
    std::string answer_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static AnswerServer server;
    server.SetAnswer(std::string(reinterpret_cast<const char*>(data), size));
    lodexa::Text headers;
    lodexa::PageFetcherParams params;
    params.NoRedirect = true;
    params.RawHeadersOut = &headers;
    const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/page";
    const lodexa::PageDownload download = lodexa::FetchPage(url, params);
    if (download.retryAfter.count() < 0) __builtin_trap();
    return 0;
}
