/*
 * Serves the generated Directory over HTTP with cpp-httplib and injects the faults chosen in
 * SiteOptions. Route installs a pre-routing hook that logs, delays and may answer an outage before
 * any route runs, then the handlers. Search and company answers both go through SendPage, which
 * numbers them and applies the binary, gzip and break-off faults. Handlers run on a worker pool,
 * so the request log, keyword cache and outage counters each sit behind their own mutex, while the
 * answer counter and mended flag are atomics. Start runs the listen loop on listener_; Stop, also
 * run by the destructor, ends and joins it.
 */
#include "demo/demo_site.h"

#include <zlib.h>

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <climits>
#include <cstdio>
#include <optional>
#include <string_view>

#include "demo/company_page.h"
#include "demo/maker_pages.h"
#include "demo/port_options.h"
#include "demo/rough_edges.h"
#include "demo/search_page.h"
#include "embedded/demo_banner_gif.h"

namespace lodexa::demo {
namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";

// Enough workers that an added latency delays requests side by side instead
// of one after the other.
constexpr std::size_t kWorkers = 32;
constexpr std::size_t kSameTradeLinks = 10;

// Only text from_chars reads in full counts, so "12x" or "abc" give nullopt. tooLarge is set when
// the digits overflow and the text has no leading minus, so callers can tell a huge number from an
// unreadable one.
std::optional<long long> WholeNumber(std::string_view text, bool& tooLarge) {
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    tooLarge = error == std::errc::result_out_of_range && !text.starts_with('-');
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Pages count from 1; a missing or unreadable number asks for the first, one
// too large for any counter for a page past the end.
long long RequestedPage(const httplib::Request& request) {
    bool tooLarge = false;
    const std::optional<long long> page = WholeNumber(request.get_param_value("p"), tooLarge);
    // An overflowing page number becomes LLONG_MAX, past every page count, so AnswerSearch sends a
    // page without listings; "0", "-3" or "abc" fall to page 1 below.
    if (tooLarge) return LLONG_MAX;
    return (page && *page > 1) ? *page : 1;
}

// The listings link to the site under the name the client used for it.
std::string SiteHost(const httplib::Request& request) {
    if (request.has_header("Host")) return request.get_header_value("Host");
    return request.local_addr + ":" + std::to_string(request.local_port);
}

// `body` in the gzip format.
std::string Gzipped(const std::string& body) {
    z_stream stream{};
    // windowBits 15 + 16 asks zlib for a gzip header and trailer rather than the zlib wrapper.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    // deflateBound is the largest output this input can produce, so the single Z_FINISH call below
    // completes in one pass; the string is then cut to total_out.
    std::string packed(deflateBound(&stream, static_cast<uLong>(body.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(body.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    deflate(&stream, Z_FINISH);
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return packed;
}

// Bytes that are no text of any kind, as a broken proxy might send.
std::string BinaryBytes(std::size_t size) {
    std::string bytes(size, '\0');
    // A xorshift generator with a fixed seed, so a given size yields the same bytes on every call
    // and every run; each byte is the low eight bits of the state.
    std::uint32_t state = 2463534242U;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state & 0xFF);
    }
    return bytes;
}

void SendNotFound(httplib::Response& response) {
    response.status = 404;
    response.set_content(RenderNotFoundPage(), kHtml);
}

}  // namespace

DemoSite::DemoSite(SiteOptions options)
    : options_(options),
      directory_(options.companyCount),
      server_(std::make_unique<httplib::Server>()) {
    Route();
}

DemoSite::~DemoSite() {
    Stop();
}

void DemoSite::Route() {
    server_->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    server_->set_socket_options(KeepPortToItself);
    server_->set_keep_alive_timeout(options_.keepAlive.count());
    // A harvest asks hundreds of pages over one kept connection.
    server_->set_keep_alive_max_count(100000);
    // Answers go out at once, not held back to be sent with more.
    server_->set_tcp_nodelay(true);
    // Runs for every request before route matching, on that request's worker thread, so the
    // latency sleep holds only that worker. Returning Handled skips the routes and sends the
    // outage answer already filled in.
    server_->set_pre_routing_handler([this](const httplib::Request& request,
                                            httplib::Response& response) {
        if (options_.keepRequestLog) {
            std::lock_guard lock(logMutex_);
            requestLog_.push_back(request.target);
        }
        if (options_.printRequests) {
            std::printf("%s %s\n", request.method.c_str(), request.target.c_str());
            std::fflush(stdout);
        }
        if (options_.latency.count() > 0) std::this_thread::sleep_for(options_.latency);
        return AnswerDuringOutage(request, response) ? httplib::Server::HandlerResponse::Handled
                                                     : httplib::Server::HandlerResponse::Unhandled;
    });
    server_->Get("/search/index.php",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     AnswerSearch(request, response);
                 });
    server_->Get(R"(/company/(\d+)\.html)",
                 [this](const httplib::Request& request, httplib::Response& response) {
                     AnswerCompany(request, response);
                 });
    server_->Get("/gg/gg.gif", [](const httplib::Request&, httplib::Response& response) {
        const auto bytes = demo_banner_gif();
        response.set_content(reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                             "image/gif");
    });
    server_->Get("/gg/index.html", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(RenderBannerPage(), kHtml);
    });
    server_->Get("/", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(RenderMakerHomePage(), kHtml);
    });
    // httplib calls this for error answers; it fills only a 404 that has no body yet, as an
    // unrouted path leaves it, and keeps pages SendNotFound already wrote.
    server_->set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            if (response.status == 404 && response.body.empty()) SendNotFound(response);
            return httplib::Server::HandlerResponse::Handled;
        }));
}

void DemoSite::AnswerSearch(const httplib::Request& request, httplib::Response& response) const {
    const std::string keyword = request.get_param_value("terms");
    const std::string host = SiteHost(request);
    const std::vector<int>& ids = *Listings(keyword);

    SearchPageContent content;
    content.host = host;
    content.keyword = keyword;
    content.page = RequestedPage(request);
    // With cyclePages 5, page 7 becomes (7 - 1) % 5 + 1 = 2, while pages up to 5 stay as asked.
    if (options_.cyclePages > 0 && content.page > options_.cyclePages)
        content.page = (content.page - 1) % options_.cyclePages + 1;
    content.total = ids.size();
    // Rounds up: 41 ids give (41 + 19) / 20 = 3 pages, the third holding one listing.
    const auto pageCount =
        static_cast<long long>((ids.size() + kListingsPerPage - 1) / kListingsPerPage);
    // A page past the end is sent with the full total but no listings; the check also keeps the
    // offset below from being computed for LLONG_MAX.
    if (content.page <= pageCount) {
        const auto first = static_cast<std::size_t>(content.page - 1) * kListingsPerPage;
        for (std::size_t i = first; i < ids.size() && i < first + kListingsPerPage; ++i) {
            content.listings.push_back(directory_.Find(ids[i]));
        }
    }
    SendPage(response, RenderSearchPage(content));
}

std::shared_ptr<const std::vector<int>> DemoSite::Listings(const std::string& keyword) const {
    // Up to 16 keywords are kept; once full, the whole cache is emptied before the next one is
    // added.
    constexpr std::size_t kKeptKeywords = 16;
    {
        std::lock_guard lock(listingsMutex_);
        if (const auto kept = listings_.find(keyword); kept != listings_.end()) return kept->second;
    }
    // The search runs outside the lock so requests for other keywords are not held up; two
    // requests for the same new keyword may both search, and emplace keeps the entry stored first.
    auto ids = std::make_shared<const std::vector<int>>(directory_.Search(keyword));
    std::lock_guard lock(listingsMutex_);
    if (listings_.size() >= kKeptKeywords) listings_.clear();
    listings_.emplace(keyword, ids);
    return ids;
}

void DemoSite::AnswerCompany(const httplib::Request& request, httplib::Response& response) const {
    bool tooLarge = false;
    // The route matches digits only, so no sign reaches here; more digits than a long long holds
    // give nullopt and the not-found page.
    const std::optional<long long> id = WholeNumber(request.matches[1].str(), tooLarge);
    const Company* company = id ? directory_.Find(*id) : nullptr;
    if (company == nullptr || IsPageMissing(company->id)) {
        SendNotFound(response);
        return;
    }
    if (company->id == options_.failingCompany && !mended_) {
        response.status = 500;
        response.set_content(RenderServiceUnavailablePage(), kHtml);
        return;
    }
    const std::vector<const Company*> sameTrade = directory_.SameTrade(*company, kSameTradeLinks);
    SendPage(response, RenderCompanyPage(*company, sameTrade));
}

bool DemoSite::AnswerDuringOutage(const httplib::Request& request, httplib::Response& response) {
    // The page counter advances only on result-page requests and only until the outage starts, and
    // the request that pushes it past outageAfterPages is itself answered with the outage: with 3,
    // the fourth result-page request starts it. outageEnds_ is never cleared, so the outage
    // happens once.
    if (options_.outageAfterPages <= 0) return false;
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(outageMutex_);
        if (!outageEnds_ && request.path == "/search/index.php" &&
            ++resultPagesServed_ > options_.outageAfterPages) {
            outageEnds_ = now + options_.outageLength;
            outageAnswersLeft_ = options_.outageAnswers;
        }
        if (!outageEnds_) return false;
        // Count mode: each request, whatever its path, takes one answer until none are left; time
        // mode ends once outageLength has passed since the start.
        if (options_.outageAnswers > 0) {
            if (outageAnswersLeft_ == 0) return false;
            --outageAnswersLeft_;
        } else if (now >= *outageEnds_) {
            return false;
        }
    }
    response.status = options_.outageStatus;
    if (options_.outageRetryAfter.count() > 0)
        response.set_header("Retry-After", std::to_string(options_.outageRetryAfter.count()));
    response.set_content(RenderServiceUnavailablePage(), kHtml);
    return true;
}

void DemoSite::SendPage(httplib::Response& response, std::string body) const {
    const long long answer = ++answers_;
    // Answers are numbered from 1 across all threads, and only search and company pages are
    // counted. The binary check comes first, so such an answer is neither gzipped nor cut, and its
    // length matches the page it replaces: with binaryEvery 2 and dropEvery 2, answer 2 is binary.
    if (options_.binaryEvery > 0 && answer % options_.binaryEvery == 0) {
        response.set_content(BinaryBytes(body.size()), kHtml);
        return;
    }
    if (options_.gzipUnasked) {
        response.set_header("Content-Encoding", "gzip");
        // Compression happens before the break-off check, so a cut answer stops halfway through
        // the compressed bytes.
        body = Gzipped(body);
    }
    if (options_.dropEvery <= 0 || answer % options_.dropEvery != 0) {
        response.set_content(body, kHtml);
        return;
    }
    // The length announced is the whole page's; the connection closes halfway.
    const std::size_t length = body.size();
    response.set_content_provider(
        length, kHtml,
        [page = std::move(body)](std::size_t offset, std::size_t, httplib::DataSink& sink) {
            // Only half the page is written, and returning false ends the provider there, so the
            // client receives fewer bytes than the announced length.
            if (offset == 0) sink.write(page.data(), page.size() / 2);
            return false;
        });
}

bool DemoSite::Start(const std::string& host, int port) {
    if (started_) return false;
    // bind_to_any_port returns the chosen port or -1; bind_to_port only reports success, so the
    // asked port is kept.
    const int bound = (port == 0) ? server_->bind_to_any_port(host)
                                  : (server_->bind_to_port(host, port) ? port : -1);
    if (bound <= 0) return false;
    started_ = true;
    port_ = bound;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    listener_ = std::thread([this, finished] {
        server_->listen_after_bind();
        *finished = true;
    });
    // Stop before the loop runs would not end it; wait until it does.
    while (!server_->is_running() && !*finished) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void DemoSite::Stop() {
    if (!listener_.joinable()) return;
    server_->stop();
    listener_.join();
}

std::vector<std::string> DemoSite::Requests() const {
    std::lock_guard lock(logMutex_);
    return requestLog_;
}

}  // namespace lodexa::demo
