#pragma once
// The demo directory as an HTTP server: keyword search, company pages, the
// maker's banner and pages. It runs on its own threads from Start to Stop.

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "demo/directory.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace lodexa::demo {

inline constexpr int kDefaultCompanyCount = 6000;

struct SiteOptions {
    int companyCount = kDefaultCompanyCount;
    std::chrono::milliseconds latency{0};  // added before every answer
    bool keepRequestLog = true;            // a long-running server may not want it
};

class DemoSite {
public:
    explicit DemoSite(SiteOptions options = {});
    ~DemoSite();
    DemoSite(const DemoSite&) = delete;
    DemoSite& operator=(const DemoSite&) = delete;

    // Listens on `host` at `port`, or on a free port the system chooses when
    // `port` is 0, and answers from then on. False when the address cannot be
    // bound or the site was started before.
    bool Start(const std::string& host = "127.0.0.1", int port = 0);

    // The port it listens on; 0 before Start.
    int Port() const { return port_; }

    // Closes the listener and waits for the answers in progress. Idempotent.
    void Stop();

    // Path and query of every request received, as sent, in order of arrival.
    std::vector<std::string> Requests() const;

    const Directory& Data() const { return directory_; }

private:
    void Route();
    void AnswerSearch(const httplib::Request& request, httplib::Response& response) const;
    void AnswerCompany(const httplib::Request& request, httplib::Response& response) const;

    SiteOptions options_;
    Directory directory_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    bool started_ = false;
    int port_ = 0;
    mutable std::mutex logMutex_;
    std::vector<std::string> requestLog_;
};

}  // namespace lodexa::demo
