#pragma once
// An ordinary HTTP server on 127.0.0.1 (a free port each) for tests whose
// exchanges need no byte-exact control: routes are cpp-httplib handlers.

#include <httplib.h>

#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/sockets.h"

namespace lodexa::testing {

class LocalHttpServer {
public:
    // `routes` registers the handlers; the server serves them until destroyed.
    explicit LocalHttpServer(const std::function<void(httplib::Server&)>& routes) {
        routes(server_);
        // Stopping never waits long for an idle connection a test's thread still holds.
        server_.set_keep_alive_timeout(kIdleKeepAliveSeconds);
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
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace lodexa::testing
