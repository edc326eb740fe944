#pragma once
// An ordinary HTTP server on 127.0.0.1 (a free port each) for tests whose
// exchanges need no byte-exact control: routes are cpp-httplib handlers.

#include <httplib.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>

namespace lodexa::testing {

class LocalHttpServer {
public:
    // `routes` registers the handlers; the server serves them until destroyed.
    explicit LocalHttpServer(const std::function<void(httplib::Server&)>& routes) {
        routes(server_);
        // One exchange per connection, closed after it with "Connection: close":
        // no connection lies idle at the server, so stopping never waits for one
        // a test's thread still holds. That lets the wait for a connection's
        // request be long: cpp-httplib gives a first request the keep-alive
        // wait, and at 0 it closed, unanswered, a connection whose request a
        // loaded machine sent 10 ms late.
        server_.set_keep_alive_max_count(1);
        server_.set_keep_alive_timeout(kFirstRequestWaitSeconds);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LocalHttpServer() {
        server_.stop();
        thread_.join();
    }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return port_; }
    // "http://127.0.0.1:port" followed by `path`.
    std::string Url(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }

private:
    static constexpr int kFirstRequestWaitSeconds = 5;

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace lodexa::testing
