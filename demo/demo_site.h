#pragma once
// The demo directory as an HTTP server: keyword search, company pages, the
// maker's banner and pages. It runs on its own threads from Start to Stop.

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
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
    bool printRequests = false;            // one line per request on standard output
    // How long an idle kept connection stays open; 0 closes it unless the next
    // request follows at once.
    std::chrono::seconds keepAlive{1};
    // After this many result pages, every request is answered with HTTP
    // `outageStatus` for `outageLength`, once; 0 for never. With
    // `outageAnswers`, the outage lasts that many answers instead, whatever
    // the time. A Retry-After of `outageRetryAfter` goes with each, when set.
    int outageAfterPages = 0;
    std::chrono::milliseconds outageLength{0};
    int outageAnswers = 0;
    int outageStatus = 503;
    std::chrono::seconds outageRetryAfter{0};
    // The page of this company answers HTTP 500 every time while the others
    // answer, until MendPages; 0 for none.
    int failingCompany = 0;
    // Result and company pages are sent gzip-compressed, though nobody asked.
    bool gzipUnasked = false;
    // Every answer whose number is a multiple of this one is binary bytes
    // sent with HTTP 200; 0 for never.
    int binaryEvery = 0;
    // Result pages past this number go round: page p answers as page
    // (p - 1) % cyclePages + 1, and the results never run out; 0 for never.
    int cyclePages = 0;
    // Every answer whose number is a multiple of this one breaks off in the
    // middle of its body; 0 for never.
    int dropEvery = 0;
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

    // The failing company's page answers from now on.
    void MendPages() { mended_ = true; }

    // Path and query of every request received, as sent, in order of arrival.
    std::vector<std::string> Requests() const;

    const Directory& Data() const { return directory_; }

private:
    void Route();
    void AnswerSearch(const httplib::Request& request, httplib::Response& response) const;
    void AnswerCompany(const httplib::Request& request, httplib::Response& response) const;
    // Answers 503 while an outage lasts; true when it did.
    bool AnswerDuringOutage(const httplib::Request& request, httplib::Response& response);
    // The listings of `keyword`, searched once and then kept: a result page is
    // asked for page after page, and a big directory is slow to search.
    std::shared_ptr<const std::vector<int>> Listings(const std::string& keyword) const;
    // Sends `body`, or half of it and no more when this answer is to break off.
    void SendPage(httplib::Response& response, std::string body) const;

    SiteOptions options_;
    Directory directory_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    bool started_ = false;
    int port_ = 0;
    mutable std::mutex logMutex_;
    std::vector<std::string> requestLog_;
    mutable std::atomic<long long> answers_{0};
    mutable std::mutex listingsMutex_;
    mutable std::map<std::string, std::shared_ptr<const std::vector<int>>> listings_;
    std::mutex outageMutex_;
    long long resultPagesServed_ = 0;
    std::optional<std::chrono::steady_clock::time_point> outageEnds_;
    int outageAnswersLeft_ = 0;
    std::atomic<bool> mended_{false};
};

}  // namespace lodexa::demo
