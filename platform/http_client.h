#pragma once
// The HTTP client both fetchers are written against: open a client with an
// agent, connect to a host and port, open a request, send a composed header
// block and a body, read the body in chunks, ask for the raw response headers.
// Nothing is cached. Each thread keeps its connections open between requests,
// so a walk that asks one server again and again pays for one connection; a
// kept connection the server has closed is replaced without a failed request.
// One request is used by one thread; separate requests may run on any threads.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "core/text.h"

namespace lodexa {

// How long an exchange may wait. Once connected, an exchange that moves no byte
// for the longer of `receive` and `send` fails; `total` bounds the whole
// exchange, zero meaning no bound.
struct HttpTimeouts {
    std::chrono::milliseconds connect;
    std::chrono::milliseconds receive;
    std::chrono::milliseconds send;
    std::chrono::milliseconds total;
};

// The time-outs of a request that sets none of its own.
HttpTimeouts DefaultHttpTimeouts();
void SetDefaultHttpTimeouts(const HttpTimeouts& timeouts);

// Downloads that end together, so that their owner never waits for a server
// when it goes: every exchange made on a thread that has joined the group ends
// at once when the group is abandoned, and every later one fails until the
// group allows downloads again.
class DownloadGroup {
public:
    void Abandon();
    void Allow();
    bool Abandoned() const { return abandoned_; }

    // The calling thread's exchanges belong to `group` from now on; to none
    // when it is null.
    static void JoinOnThisThread(const DownloadGroup* group);

private:
    std::atomic<bool> abandoned_{false};
};

struct RequestFlags {
    // https, with the server's certificate and name checked.
    bool secure = false;
    // A redirect from http to https is followed; otherwise it fails the request.
    bool followRedirectToHttps = false;
    // The process-wide cookie store is neither read nor filled.
    bool noCookies = false;
    // A redirect response is returned as it is instead of being followed.
    bool noAutoRedirect = false;
};

enum class HttpTimeout { Connect, Receive, Send };

// How an exchange ended, once its body has been read to the end.
enum class HttpEnd {
    // The whole response arrived.
    Complete,
    // No connection to the server came about: its name is unknown, it refused
    // or it did not answer the connect.
    NoConnection,
    // The exchange broke after the connection was made: a reset, a stall, a
    // time-out, or a body shorter than announced.
    Broken,
    // The request was not made or was given up: refused by this client (a
    // control character, a redirect it may not follow, a certificate that does
    // not check out) or abandoned.
    Refused,
};

class HttpRequest {
public:
    HttpRequest(HttpRequest&&) noexcept;
    HttpRequest& operator=(HttpRequest&&) noexcept;
    ~HttpRequest();

    void SetTimeout(HttpTimeout which, std::chrono::milliseconds value);
    // Called every few milliseconds while the request waits for the network
    // (connecting, sending, awaiting bytes), so a waiting caller stays live.
    void SetWaitingHandler(std::function<void()> handler);

    // Sends the request line, `headers` (lines separated by "\r\n", a final line
    // break optional) and `body`, and waits for the response to begin. Besides
    // the caller's lines only Host, User-Agent, a Content-Length for a body and
    // the stored cookies go out. False when the request could not be made; a
    // header line holding a control character is refused.
    bool Send(std::string_view headers, std::string_view body);

    // Up to `buffer.size()` bytes of the body; 0 at its end, on failure and once
    // downloads are abandoned.
    std::size_t Read(std::span<char> buffer);
    // Appends to `body` every byte of the body that has come in, waiting for
    // some when none has; 0 as Read gives it. No bytes pass through a buffer
    // of the caller's on their way.
    std::size_t ReadAppend(ByteText& body);

    // How the exchange ended; meaningful once Read has delivered 0.
    HttpEnd End() const;
    // The client library's words for a failure; empty when the exchange completed.
    Text ErrorText() const;
    // The final response's status code; 0 when no response arrived.
    int StatusCode() const;

    // The final response's status line and header lines, each ended by "\r\n",
    // then an empty line; empty when no response arrived.
    Text RawHeaders() const;

    // Releases the exchange and its connection. Reading afterwards delivers 0.
    void Close();

private:
    struct Exchange;
    friend class HttpConnection;
    explicit HttpRequest(std::unique_ptr<Exchange> exchange);
    std::unique_ptr<Exchange> exchange_;
};

class HttpConnection {
public:
    // `verb` and `path` go into the request line as they are, bytes from 0x80
    // up included, except that a raw space is sent as %20 and nothing from a
    // "#" on is sent.
    // `version` is "HTTP/1.1" or "HTTP/1.0".
    std::optional<HttpRequest> OpenRequest(std::string_view verb, std::string_view path,
                                           std::string_view version, RequestFlags flags) const;

private:
    friend class HttpClient;
    HttpConnection(Text agent, Text httpProxy, Text httpsProxy, Text host, int port);
    Text agent_;
    Text httpProxy_;
    Text httpsProxy_;
    Text host_;
    int port_;
};

class HttpClient {
public:
    // Without `proxy` every request goes direct. `proxy` lists proxies as
    // "scheme=host:port" or "host:port" (for every scheme), separated by spaces
    // or ";"; a scheme without an entry goes direct. A proxy text naming no
    // server, or an agent holding a control character, opens nothing.
    static std::optional<HttpClient> Open(std::string_view agent,
                                          std::optional<std::string_view> proxy = std::nullopt);

    // `port` 0 means the scheme's default port. A host must be a name or an IPv4
    // address (letters, digits, "-", "_", "."); anything else connects nowhere.
    std::optional<HttpConnection> Connect(std::string_view host, int port) const;

private:
    HttpClient(Text agent, Text httpProxy, Text httpsProxy);
    Text agent_;
    Text httpProxy_;
    Text httpsProxy_;
};

}  // namespace lodexa
