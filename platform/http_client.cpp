/*
 * Carries HTTP requests over libcurl, reached through curl::Lib(). HttpClient checks the agent and
 * splits the proxy setting, HttpConnection checks host and port, and OpenRequest builds the URL
 * and sets up one easy handle whose callbacks fill an Exchange. The transfer runs on a multi
 * handle the thread keeps between requests, so connections are reused. Send and the read methods
 * call Drive, which pumps that handle until body bytes are buffered or the exchange has ended,
 * running the waiting handler between short polls. A request is sent once; reads, headers and
 * status come after.
 */
#include "platform/http_client.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "platform/curl_shared.h"

namespace lodexa {
namespace {

// Lines a caller's header block may not carry: a control character would let
// one header smuggle in another.
bool HasControlCharacter(std::string_view text) {
    // Tab stays allowed; any other byte below 0x20, a CR inside a line included, and DEL are
    // refused.
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && byte != '\t') || byte == 0x7F;
    });
}

// Only letters, digits, '-', '_' and '.', so the host cannot bring a user part, a port or a path
// into the URL.
bool IsHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

bool IsVerbCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
}

Text ProxyUrl(std::string_view server) {
    if (server.find("://") != std::string_view::npos) return Text(server);
    return "http://" + Text(server);
}

// The path as a request line can carry it: a raw space becomes %20.
Text RequestPath(std::string_view path) {
    Text out;
    for (char c : path) {
        // Only the space is escaped: other characters, % included, pass unchanged, so /a b%41
        // becomes /a%20b%41.
        if (c == ' ') {
            out += "%20";
        } else {
            out += c;
        }
    }
    return out;
}

bool IsValidUrl(const Text& url) {
    // The library's own URL parser judges the built URL before any handle is set up for it.
    CURLU* parsed = curl::Lib().url();
    const bool valid = curl::Lib().url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    curl::Lib().url_cleanup(parsed);
    return valid;
}

std::string_view WithoutLineEnd(std::string_view line) {
    // Strips every trailing CR and LF, so "x\r\n" and "x\n" both give "x".
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

// How a transfer the library finished with `code` ended for the caller.
HttpEnd EndOf(CURLcode code, bool connected) {
    // Any code not listed below counts as Refused.
    switch (code) {
        case CURLE_OK:
            return HttpEnd::Complete;
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return HttpEnd::NoConnection;
        case CURLE_OPERATION_TIMEDOUT:
            // A timeout before any connection was up counts as no connection; once connected, as a
            // broken transfer.
            return connected ? HttpEnd::Broken : HttpEnd::NoConnection;
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return HttpEnd::Broken;
        default:
            return HttpEnd::Refused;
    }
}

// The connections a thread keeps open between its requests live in the
// library's multi handle: one per thread, lent to one exchange at a time.
class ConnectionPool {
public:
    ConnectionPool() : multi_(curl::Lib().multi_init()) {}
    ~ConnectionPool() { curl::Lib().multi_cleanup(multi_); }
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // The thread's multi handle, or none while another exchange of this thread
    // (one started from inside a waiting handler) holds it.
    CURLM* Lend() { return std::exchange(lent_, true) ? nullptr : multi_; }
    void GiveBack() { lent_ = false; }

private:
    CURLM* multi_;
    bool lent_ = false;
};

// One pool per thread, made on its first request and cleaned up when the thread ends.
ConnectionPool& ThreadPool() {
    thread_local ConnectionPool pool;
    return pool;
}

}  // namespace

// How long a wait lasts before the waiting handler runs again.
constexpr std::chrono::milliseconds kWaitingSlice(20);

struct HttpRequest::Exchange {
    using Clock = std::chrono::steady_clock;

    // Null when the library could not make one, which OpenRequest checks.
    CURL* easy = curl::Lib().easy_init();
    // The thread's kept connections; an exchange nested in another one's wait
    // uses connections of its own.
    CURLM* multi = ThreadPool().Lend();
    // Set before the constructor replaces a null `multi` with a new one, so Release knows whether
    // to clean it up or give it back.
    bool ownMulti = multi == nullptr;
    curl_slist* headerLines = nullptr;
    Text verb;
    HttpTimeouts timeouts = DefaultHttpTimeouts();
    // Runs between short waits while the exchange waits for the network.
    std::function<void()> whileWaiting;
    // `sent`: Send has run; `ended`: the transfer finished or failed; `failed`: Fail has run.
    bool sent = false;
    bool ended = false;
    bool failed = false;
    // Set once a connection is up and the request is about to go out.
    bool connected = false;
    // Stays Complete unless Fail sets it.
    HttpEnd ending = HttpEnd::Complete;
    Text error;
    // The library writes its detailed message here; an empty first byte means it wrote none.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    // Body bytes received and not yet read; `taken` of them are read.
    std::string pending;
    std::size_t taken = 0;
    Text rawHeaders;
    bool inHeaderBlock = false;
    // When bytes last moved either way, and how many had moved by then.
    Clock::time_point lastProgress;
    // -1 before any measurement, so the first pass through Drive records progress.
    curl_off_t movedBytes = -1;

    // The multi handle, lent or its own, goes to curl::AddInFlight here, which Release undoes.
    Exchange() {
        if (ownMulti) multi = curl::Lib().multi_init();
        curl::AddInFlight(multi);
    }
    ~Exchange() { Release(); }

    // The easy handle leaves the multi handle before either is cleaned up, and a lent multi handle
    // goes back to the thread's pool instead of being destroyed.
    void Release() {
        curl::RemoveInFlight(multi);
        curl::Lib().multi_remove_handle(multi, easy);
        curl::Lib().easy_cleanup(easy);
        if (ownMulti) {
            curl::Lib().multi_cleanup(multi);
        } else {
            ThreadPool().GiveBack();
        }
        curl::Lib().slist_free_all(headerLines);
    }

    bool HasUnread() const { return taken < pending.size(); }

    void Finish() { ended = true; }

    // Only the first failure sets the kind and the message; later ones just keep the exchange
    // ended.
    void Fail(HttpEnd kind, Text why) {
        if (!failed) {
            ending = kind;
            error = std::move(why);
        }
        ended = true;
        failed = true;
    }

    void Finish(CURLcode code) {
        if (code == CURLE_OK) return Finish();
        // The library's own message when it left one, otherwise the generic text for the code.
        Fail(EndOf(code, connected),
             errorBuffer[0] != '\0' ? Text(errorBuffer) : Text(curl::Lib().easy_strerror(code)));
    }

    // Unread body bytes are dropped, so the reads return nothing more.
    void Abandon() {
        Fail(HttpEnd::Refused, "downloads abandoned");
        pending.clear();
        taken = 0;
    }

    // Bytes sent and received so far; -1 while no connection is up, which the
    // connect time-out covers.
    curl_off_t MovedBytes() const {
        curl_off_t uploaded = 0;
        curl_off_t downloaded = 0;
        long headerBytes = 0;
        // Before a connection is up, -1 keeps Drive resetting its stall clock, leaving that time
        // to the connect timeout.
        if (!connected) return -1;
        curl::Lib().easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded);
        curl::Lib().easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &downloaded);
        curl::Lib().easy_getinfo(easy, CURLINFO_HEADER_SIZE, &headerBytes);
        return uploaded + downloaded + headerBytes;
    }

    // Runs the exchange until body bytes wait to be read or it has ended. An
    // exchange whose bytes stop moving for the receive or send time-out fails.
    void Drive() {
        // The longer of the receive and send timeouts is one stall limit for both ways: receive
        // 30000 ms and send 10000 ms allow 30 s with no byte moving.
        const std::chrono::milliseconds stall = std::max(timeouts.receive, timeouts.send);
        while (!HasUnread() && !ended) {
            // Checked each turn, so an abandon stops a long transfer within one poll.
            if (curl::DownloadsAbandoned()) return Abandon();
            int running = 0;
            if (curl::Lib().multi_perform(multi, &running) != CURLM_OK) {
                return Fail(HttpEnd::Refused, "the transfer could not be driven");
            }
            int queued = 0;
            // Every queued message is read so the queue empties; only the one for this exchange's
            // handle ends it.
            while (CURLMsg* message = curl::Lib().multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                    Finish(message->data.result);
                }
            }
            // Body bytes buffered by OnBody during multi_perform end the wait at once.
            if (HasUnread() || ended) return;
            const Clock::time_point now = Clock::now();
            const curl_off_t moved = MovedBytes();
            // Any change of the byte count, or no connection yet, counts as progress and restarts
            // the stall clock.
            if (moved == -1 || moved != movedBytes) {
                movedBytes = moved;
                lastProgress = now;
            } else if (now - lastProgress >= stall) {
                return Fail(HttpEnd::Broken,
                            "no byte moved for " + DecimalText(stall.count()) + " ms");
            }
            // The poll lasts until the stall would expire, at least 1 ms and at most 20 ms with a
            // waiting handler or 1 s without: 300 ms left with a handler gives 20 ms.
            const auto untilStall =
                std::chrono::ceil<std::chrono::milliseconds>(lastProgress + stall - now);
            const auto longest = whileWaiting ? kWaitingSlice : std::chrono::milliseconds(1000);
            const auto wait = std::clamp(untilStall, std::chrono::milliseconds(1), longest);
            curl::Lib().multi_poll(multi, nullptr, 0, static_cast<int>(wait.count()), nullptr);
            if (whileWaiting) whileWaiting();
        }
    }

    // Every response of a redirect chain passes here; each status line starts
    // the block afresh, so the final response's block is what stays.
    void TakeHeaderLine(std::string_view line) {
        // A status line opens a fresh block, the empty line after the headers closes it, and lines
        // outside a block are dropped; each kept line is stored with CRLF.
        line = WithoutLineEnd(line);
        if (line.starts_with("HTTP/")) {
            rawHeaders.clear();
            inHeaderBlock = true;
        }
        if (!inHeaderBlock) return;
        rawHeaders.append(line).append("\r\n");
        if (line.empty()) inHeaderBlock = false;
    }

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
        // Appended after any bytes still unread; the full count is returned, since a smaller one
        // makes the library abort the transfer.
        static_cast<Exchange*>(self)->pending.append(data, size * count);
        return size * count;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
        static_cast<Exchange*>(self)->TakeHeaderLine(std::string_view(data, size * count));
        return size * count;
    }

    // Runs once a connection, new or kept, is up and the request is about to go out.
    static int OnConnected(void* self, char*, char*, int, int) {
        // Returning OK lets the request go out.
        static_cast<Exchange*>(self)->connected = true;
        return CURL_PREREQFUNC_OK;
    }

    bool SetHeaderLines(std::string_view block) {
        std::size_t start = 0;
        while (start < block.size()) {
            // Lines end at LF; trailing CRs are stripped and empty lines skipped, so "A: 1\r\nB:
            // 2" gives two lines, and one line with a control character refuses the whole block.
            std::size_t end = block.find('\n', start);
            if (end == std::string_view::npos) end = block.size();
            std::string_view line = WithoutLineEnd(block.substr(start, end - start));
            start = end + 1;
            if (line.empty()) continue;
            if (HasControlCharacter(line)) return false;
            // The library copies the line, so the temporary Text may go.
            headerLines = curl::Lib().slist_append(headerLines, Text(line).c_str());
        }
        // A header name with nothing after its colon keeps the library from adding
        // that header itself and is not sent; the caller's own line, if any, is.
        for (const char* own : {"Accept:", "Expect:", "Content-Type:", "Proxy-Connection:"}) {
            headerLines = curl::Lib().slist_append(headerLines, own);
        }
        // The list lives in `headerLines` until Release frees it, since the handle uses it for the
        // whole transfer.
        curl::Lib().easy_setopt(easy, CURLOPT_HTTPHEADER, headerLines);
        return true;
    }

    void SetBody(std::string_view body) {
        if (!body.empty()) {
            // The size is set before COPYPOSTFIELDS, so the library copies exactly body.size()
            // bytes, zero bytes included.
            curl::Lib().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                    static_cast<curl_off_t>(body.size()));
            curl::Lib().easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.data());
            // A body makes the request a POST; any other verb is named explicitly.
            if (verb != "POST") curl::Lib().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
        } else if (verb == "GET") {
            // With no body, GET is asked for plainly; any other verb, such as DELETE, goes out by
            // name with no body.
            curl::Lib().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else {
            curl::Lib().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, verb.c_str());
        }
    }

    void SetTimeouts() {
        const auto stall = std::max(timeouts.receive, timeouts.send);
        // Rounded up to whole seconds and at least 1, as LOW_SPEED_TIME takes seconds: 1500 ms
        // gives 2 s, 0 ms gives 1 s.
        const long stallSeconds =
            std::max<long>(1, static_cast<long>((stall.count() + 999) / 1000));
        curl::Lib().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                                static_cast<long>(timeouts.connect.count()));
        // Under 1 byte per second for that long, the library itself ends the transfer, beside the
        // stall check in Drive.
        curl::Lib().easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl::Lib().easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stallSeconds);
        // The total timeout comes from DefaultHttpTimeouts; SetTimeout cannot change it.
        curl::Lib().easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                                static_cast<long>(timeouts.total.count()));
    }
};

HttpRequest::HttpRequest(std::unique_ptr<Exchange> exchange) : exchange_(std::move(exchange)) {}
HttpRequest::HttpRequest(HttpRequest&&) noexcept = default;
HttpRequest& HttpRequest::operator=(HttpRequest&&) noexcept = default;
HttpRequest::~HttpRequest() = default;

// The connect timeout counts only when set before Send; receive and send also feed Drive's stall
// limit on every later read.
void HttpRequest::SetTimeout(HttpTimeout which, std::chrono::milliseconds value) {
    if (!exchange_) return;
    switch (which) {
        case HttpTimeout::Connect:
            exchange_->timeouts.connect = value;
            break;
        case HttpTimeout::Receive:
            exchange_->timeouts.receive = value;
            break;
        case HttpTimeout::Send:
            exchange_->timeouts.send = value;
            break;
    }
}

bool HttpRequest::Send(std::string_view headers, std::string_view body) {
    // A second Send, or one on a closed request, fails without touching the exchange.
    if (!exchange_ || exchange_->sent) return false;
    Exchange& exchange = *exchange_;
    // Marked sent before any check, so a request refused here reports its end and its error
    // instead of "not sent".
    exchange.sent = true;
    if (curl::DownloadsAbandoned()) {
        exchange.Abandon();
        return false;
    }
    if (!exchange.SetHeaderLines(headers)) {
        exchange.Fail(HttpEnd::Refused, "a header line holds a control character");
        return false;
    }
    exchange.SetBody(body);
    exchange.SetTimeouts();
    // Added to the multi handle only once every option is set; Drive then runs until the first
    // body bytes arrive or the exchange ends.
    curl::Lib().multi_add_handle(exchange.multi, exchange.easy);
    exchange.Drive();
    // True even for an HTTP error status: only a failed transfer returns false.
    return !exchange.failed;
}

void HttpRequest::SetWaitingHandler(std::function<void()> handler) {
    if (exchange_) exchange_->whileWaiting = std::move(handler);
}

std::size_t HttpRequest::Read(std::span<char> buffer) {
    if (!exchange_ || !exchange_->sent) return 0;
    Exchange& exchange = *exchange_;
    if (curl::DownloadsAbandoned()) exchange.Abandon();
    // Drive returns at once while unread bytes wait, so buffered data is served before more is
    // fetched.
    exchange.Drive();
    // Copies as much as fits: a 4096-byte buffer with 10000 bytes unread takes 4096 and leaves
    // 5904 for the next call.
    const std::size_t count = std::min(buffer.size(), exchange.pending.size() - exchange.taken);
    std::memcpy(buffer.data(), exchange.pending.data() + exchange.taken, count);
    exchange.taken += count;
    // Emptied once all is read, so `pending` holds only what arrived since the last read.
    if (!exchange.HasUnread()) {
        exchange.pending.clear();
        exchange.taken = 0;
    }
    return count;
}

std::size_t HttpRequest::ReadAppend(ByteText& body) {
    if (!exchange_ || !exchange_->sent) return 0;
    Exchange& exchange = *exchange_;
    if (curl::DownloadsAbandoned()) exchange.Abandon();
    exchange.Drive();
    // Takes all that is buffered; 0 means the exchange has ended with nothing left.
    const std::size_t count = exchange.pending.size() - exchange.taken;
    body.append(exchange.pending, exchange.taken, count);
    exchange.pending.clear();
    exchange.taken = 0;
    return count;
}

Text HttpRequest::RawHeaders() const {
    return exchange_ ? exchange_->rawHeaders : Text();
}

HttpEnd HttpRequest::End() const {
    // An unsent request reports Refused; a sent one Complete unless a failure set otherwise.
    if (!exchange_ || !exchange_->sent) return HttpEnd::Refused;
    return exchange_->ending;
}

Text HttpRequest::ErrorText() const {
    if (!exchange_ || !exchange_->sent) return "the request was not sent";
    return exchange_->error;
}

int HttpRequest::StatusCode() const {
    long status = 0;
    // 0 while no response came or once the request is closed.
    if (exchange_) curl::Lib().easy_getinfo(exchange_->easy, CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
}

void HttpRequest::Close() {
    // Releases the handles and gives the thread's multi handle back; later calls find no exchange.
    exchange_.reset();
}

HttpConnection::HttpConnection(Text agent, Text httpProxy, Text httpsProxy, Text host, int port)
    : agent_(std::move(agent)),
      httpProxy_(std::move(httpProxy)),
      httpsProxy_(std::move(httpsProxy)),
      host_(std::move(host)),
      port_(port) {}

std::optional<HttpRequest> HttpConnection::OpenRequest(std::string_view verb, std::string_view path,
                                                       std::string_view version,
                                                       RequestFlags flags) const {
    // The verb must be letters, '-' or '_', and the path must start with '/': anything else gives
    // no request.
    if (verb.empty() || !std::all_of(verb.begin(), verb.end(), IsVerbCharacter))
        return std::nullopt;
    if (version != "HTTP/1.1" && version != "HTTP/1.0") return std::nullopt;
    if (!path.starts_with('/')) return std::nullopt;
    Text url = flags.secure ? "https://" : "http://";
    url += host_;
    if (port_ != 0) {
        // Appended in two steps: GCC 12 at -O3 takes ":" + text for an
        // overlapping copy (-Wrestrict) and would fail a Release build.
        url += ':';
        url += DecimalText(port_);
    }
    url += RequestPath(path);
    // EnsureReady comes first, since the URL check itself needs the library.
    if (!curl::EnsureReady() || !IsValidUrl(url)) return std::nullopt;

    auto exchange = std::make_unique<HttpRequest::Exchange>();
    // Either handle missing means the library could not make it.
    if (exchange->easy == nullptr || exchange->multi == nullptr) return std::nullopt;
    exchange->verb = Text(verb);
    CURL* easy = exchange->easy;
    const Text& proxy = flags.secure ? httpsProxy_ : httpProxy_;
    curl::Lib().easy_setopt(easy, CURLOPT_URL, url.c_str());
    // Only http and https for the request itself; redirects are limited below.
    curl::Lib().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // The library reads a long: an enum passed as it is would be an int.
    curl::Lib().easy_setopt(
        easy, CURLOPT_HTTP_VERSION,
        static_cast<long>(version == "HTTP/1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1));
    // The path goes out as given, without the library folding ./ or ../ segments.
    curl::Lib().easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    // Keeps the library from using signals, for example for its resolve timeouts.
    curl::Lib().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl::Lib().easy_setopt(easy, CURLOPT_USERAGENT, agent_.c_str());
    // Set even when empty, so proxy settings in the environment never apply.
    curl::Lib().easy_setopt(easy, CURLOPT_PROXY, proxy.empty() ? "" : ProxyUrl(proxy).c_str());
    // An empty no-proxy list sends every host through the proxy and overrides NO_PROXY from the
    // environment.
    curl::Lib().easy_setopt(easy, CURLOPT_NOPROXY, "");
    curl::Lib().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, flags.noAutoRedirect ? 0L : 1L);
    curl::Lib().easy_setopt(easy, CURLOPT_MAXREDIRS, 30L);
    // A secure request follows redirects to https alone; a plain one stays on http unless it may
    // move to https.
    const char* redirectTargets = "http";
    if (flags.secure) {
        redirectTargets = "https";
    } else if (flags.followRedirectToHttps) {
        redirectTargets = "http,https";
    }
    curl::Lib().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectTargets);
    if (!flags.noCookies) {
        curl::Lib().easy_setopt(easy, CURLOPT_SHARE, curl::CookieStore());
        // An empty cookie file turns the cookie engine on without reading a file; with the shared
        // store, cookies pass between requests.
        curl::Lib().easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    }
    curl::Lib().easy_setopt(easy, CURLOPT_WRITEFUNCTION, HttpRequest::Exchange::OnBody);
    // The callbacks get the exchange itself, which lives on the heap, so the pointer stays the
    // same when the HttpRequest moves.
    curl::Lib().easy_setopt(easy, CURLOPT_WRITEDATA, exchange.get());
    curl::Lib().easy_setopt(easy, CURLOPT_HEADERFUNCTION, HttpRequest::Exchange::OnHeader);
    curl::Lib().easy_setopt(easy, CURLOPT_HEADERDATA, exchange.get());
    curl::Lib().easy_setopt(easy, CURLOPT_PREREQFUNCTION, HttpRequest::Exchange::OnConnected);
    curl::Lib().easy_setopt(easy, CURLOPT_PREREQDATA, exchange.get());
    // The error buffer is a member of the same exchange, so it lasts as long as the handle.
    curl::Lib().easy_setopt(easy, CURLOPT_ERRORBUFFER, exchange->errorBuffer);
    return HttpRequest(std::move(exchange));
}

HttpClient::HttpClient(Text agent, Text httpProxy, Text httpsProxy)
    : agent_(std::move(agent)),
      httpProxy_(std::move(httpProxy)),
      httpsProxy_(std::move(httpsProxy)) {}

std::optional<HttpClient> HttpClient::Open(std::string_view agent,
                                           std::optional<std::string_view> proxy) {
    // The agent goes out in a header, so control characters refuse it.
    if (HasControlCharacter(agent)) return std::nullopt;
    Text httpProxy;
    Text httpsProxy;
    if (proxy) {
        if (HasControlCharacter(*proxy)) return std::nullopt;
        std::string_view rest = *proxy;
        while (!rest.empty()) {
            // Entries are split at spaces and semicolons; a bare entry sets both proxies and http=
            // or https= set one, the scheme in any case: "http=a:80;https=b:443" gives a:80 and
            // b:443, "c:8080" gives c:8080 to both.
            const std::size_t end = std::min(rest.find(' '), rest.find(';'));
            std::string_view entry = rest.substr(0, end);
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
            const std::size_t equals = entry.find('=');
            if (equals == std::string_view::npos) {
                if (!entry.empty()) httpProxy = httpsProxy = Text(entry);
                continue;
            }
            const Text scheme = AsciiLower(entry.substr(0, equals));
            if (scheme == "http") httpProxy = Text(entry.substr(equals + 1));
            if (scheme == "https") httpsProxy = Text(entry.substr(equals + 1));
        }
        // A setting that names no proxy, such as "ftp=x" or an empty one, gives no client.
        if (httpProxy.empty() && httpsProxy.empty()) return std::nullopt;
    }
    return HttpClient(Text(agent), std::move(httpProxy), std::move(httpsProxy));
}

std::optional<HttpConnection> HttpClient::Connect(std::string_view host, int port) const {
    if (host.empty() || !std::all_of(host.begin(), host.end(), IsHostCharacter))
        return std::nullopt;
    // Port 0 passes and stands for the scheme's default.
    if (port < 0 || port > 65535) return std::nullopt;
    return HttpConnection(agent_, httpProxy_, httpsProxy_, Text(host), port);
}

}  // namespace lodexa
