#pragma once
// A listener on 127.0.0.1 (a free port each) that hands every connection to a
// test's handler as raw bytes: it captures requests exactly as they arrive on
// the wire and replies with exactly the bytes the test scripts, slowly, partly
// or not at all.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/sockets.h"

namespace lodexa::testing {

class RawHttpListener;

class RawConnection {
public:
    RawConnection(SocketHandle fd, RawHttpListener& owner) : fd_(fd), owner_(owner) {}

    // One request: its head through the empty line, then the body bytes its
    // Content-Length announces. Recorded by the listener. Empty when the client
    // closed before sending a whole head.
    std::string ReadRequest();
    // The first bytes the client sends, whatever they are, recorded as a request;
    // empty when it closed.
    std::string ReadSome();
    // False once the client is gone.
    bool Send(std::string_view bytes);
    // Returns once the client has closed its side or the listener stops.
    void WaitForClose();
    // The connection ends with a reset instead of an orderly close.
    void ResetOnClose();

private:
    bool Receive();
    SocketHandle fd_;
    RawHttpListener& owner_;
    std::string buffered_;
};

class RawHttpListener {
public:
    using Handler = std::function<void(RawConnection&)>;

    // Runs `handler` for every connection, each on a thread of its own; the
    // connection is closed when the handler returns.
    explicit RawHttpListener(Handler handler);
    ~RawHttpListener();
    RawHttpListener(const RawHttpListener&) = delete;
    RawHttpListener& operator=(const RawHttpListener&) = delete;

    std::uint16_t Port() const { return port_; }
    // "127.0.0.1:port".
    std::string Address() const;
    // "http://127.0.0.1:port" followed by `path`.
    std::string Url(std::string_view path) const;

    std::vector<std::string> Requests() const;
    // Waits for the `count`th request; false when it has not come within 30 s.
    bool WaitForRequests(std::size_t count) const;

    // A handler that reads one request, sends `reply` and closes.
    static Handler Replying(std::string reply);

private:
    friend class RawConnection;
    struct Connection {
        SocketHandle fd;
        bool open = true;
        std::thread thread;
    };

    void Accept();
    void Record(std::string request);

    Handler handler_;
    SocketHandle listenFd_ = kNoSocket;
    std::uint16_t port_ = 0;
    std::thread acceptThread_;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    bool stopping_ = false;
    std::vector<std::string> requests_;
    std::list<Connection> connections_;
};

// A whole response with a Content-Length for `body`; `headers` are extra lines,
// each ended by "\r\n".
std::string HttpResponse(std::string_view status, std::string_view headers, std::string_view body);

}  // namespace lodexa::testing
