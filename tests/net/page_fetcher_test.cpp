/*
 * Tests PageFetcher and FetchPage, which download a page over HTTP or HTTPS. FetchPage also gives
 * a PageDownload with the failure kind, status, reason and Retry-After. RawHttpListener shows the
 * exact request bytes and plays servers that misbehave. LocalHttpServer registers cpp-httplib
 * routes for redirects and for echoing cookies back. The fixture shortens the process-wide
 * time-outs and restores them afterwards, since every later fetch uses them. Tests cover the
 * header block, bodies, URL forms, redirects, TLS, the shared cookie store, fetches on several
 * threads, keeping connections, proxies, how failures are classed, the size bound and abandoning a
 * DownloadGroup.
 */
#include "net/page_fetcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/http_client.h"
#include "tests/support/case_name.h"
#include "tests/support/free_port.h"
#include "tests/support/local_http_server.h"
#include "tests/support/raw_http_listener.h"

namespace lodexa {
namespace {

using testing::HttpResponse;
using testing::LocalHttpServer;
using testing::RawConnection;
using testing::RawHttpListener;

// The lines after Referer that every fetch adds unless they are supplied. There is no final CRLF,
// so each test appends whatever follows.
const std::string kBlockEnd =
    "\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nContent-Type: application/x-www-form-urlencoded";

// Searching again from after the inserted text means a replacement that contains `from` is never
// expanded a second time.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// Short time-outs, so a test of a silent server ends in a second or two.
class PageFetcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The saved value is taken before any change, so TearDown restores whatever was there,
        // even the changes some tests make. The last field bounds the whole exchange, as
        // BodyTricklingPastTheTotalTimeOutFails shows.
        saved_ = DefaultHttpTimeouts();
        SetDefaultHttpTimeouts({std::chrono::seconds(5), std::chrono::seconds(1),
                                std::chrono::seconds(1), std::chrono::seconds(20)});
    }
    void TearDown() override { SetDefaultHttpTimeouts(saved_); }

private:
    HttpTimeouts saved_{};
};

TEST_F(PageFetcherTest, UrlAloneSendsThePlainGet) {
    RawHttpListener listener(RawHttpListener::Replying(HttpResponse("200 OK", "", "<html>")));
    const std::string url = listener.Url("/search?Key=%E5%8C%BB&page=1");

    EXPECT_EQ(PageFetcher(url), "<html>");

    ASSERT_EQ(listener.Requests().size(), 1u);
    // The query goes out as written, already percent-encoded. The Referer is the fetched address
    // itself.
    EXPECT_EQ(listener.Requests()[0], "GET /search?Key=%E5%8C%BB&page=1 HTTP/1.1\r\nHost: " +
                                          listener.Address() + "\r\nUser-Agent: " + kDefaultAgent +
                                          "\r\nReferer: " + url + kBlockEnd + "\r\n\r\n");
}

struct HeaderCase {
    const char* name;
    std::string headers;
    // A null pointer here means the option is left unset, which is not the same as an empty string
    // that is supplied.
    const char* cookies;  // null: not supplied
    // The composed block; {url} stands for the address fetched.
    std::string block;
};

class PageHeaderTest : public PageFetcherTest, public ::testing::WithParamInterface<HeaderCase> {};

// The caller's lines come first and are not added again (the searches are
// exact); the composed block is written back and goes out line by line.
TEST_P(PageHeaderTest, ComposesTheHeaderBlock) {
    const HeaderCase& row = GetParam();
    RawHttpListener listener(RawHttpListener::Replying(HttpResponse("200 OK", "", "ok")));
    const std::string url = listener.Url("/p");
    Text headers = row.headers;
    // An empty string that is supplied still goes in as a pointer. The empty_cookies_supplied row
    // shows that it adds no Cookie line.
    Text cookies = row.cookies != nullptr ? row.cookies : "";

    EXPECT_EQ(PageFetcher(url, {.Cookies = row.cookies != nullptr ? &cookies : nullptr,
                                .Headers = &headers}),
              "ok");

    const std::string block = Replace(row.block, "{url}", url);
    EXPECT_EQ(headers, block);
    // When the caller's block has its own User-Agent, the default agent line is not inserted in
    // front of it.
    const bool ownAgent = block.find("User-Agent:") != std::string::npos;
    ASSERT_EQ(listener.Requests().size(), 1u);
    EXPECT_EQ(listener.Requests()[0],
              "GET /p HTTP/1.1\r\nHost: " + listener.Address() + "\r\n" +
                  (ownAgent ? "" : "User-Agent: " + std::string(kDefaultAgent) + "\r\n") + block +
                  "\r\n\r\n");
}

// Lower-case "accept" does not suppress the default Accept, because here the search is exact,
// unlike in BannerFetcher. A supplied Cookie line goes last, after Content-Type.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageHeaderTest,
    ::testing::Values(HeaderCase{"none", "", nullptr, "Referer: {url}" + kBlockEnd},
                      HeaderCase{"own_referer", "Referer: http://elsewhere.test/", nullptr,
                                 "Referer: http://elsewhere.test/" + kBlockEnd},
                      HeaderCase{"own_accept", "Accept: text/html", nullptr,
                                 "Accept: text/html\r\nReferer: {url}\r\nAccept-Language: zh-cn\r\n"
                                 "Content-Type: application/x-www-form-urlencoded"},
                      HeaderCase{"accept_in_other_case_added_again", "accept: text/html", nullptr,
                                 "accept: text/html\r\nReferer: {url}" + kBlockEnd},
                      HeaderCase{
                          "own_agent", "User-Agent: Lodexa-Probe/1\r\nX-Trace: 7", nullptr,
                          "User-Agent: Lodexa-Probe/1\r\nX-Trace: 7\r\nReferer: {url}" + kBlockEnd},
                      HeaderCase{"cookies_supplied", "", "sid=42; lang=zh",
                                 "Referer: {url}" + kBlockEnd + "\r\nCookie: sid=42; lang=zh"},
                      HeaderCase{"empty_cookies_supplied", "", "", "Referer: {url}" + kBlockEnd}),
    testing::CaseName());

// An agent line written in other letters is found ignoring case; the agent
// then comes from the rest of the block and ends with its line.
TEST_F(PageFetcherTest, AgentLineInOtherLettersStillMakesTheRequest) {
    RawHttpListener listener(RawHttpListener::Replying(HttpResponse("200 OK", "", "ok")));
    // The only agent line is in lower case, so it must be recognized ignoring case, or a second,
    // default agent would be sent.
    Text headers = "user-agent: Probe/2\r\nX-Trace: 7";
    EXPECT_EQ(PageFetcher(listener.Url("/p"), {.Headers = &headers}), "ok");
    ASSERT_EQ(listener.Requests().size(), 1u);
    EXPECT_NE(listener.Requests()[0].find("\r\nuser-agent: Probe/2\r\n"), std::string::npos);
}

struct BodyCase {
    const char* name;
    // The rows use 0 for GET, 1 for POST and 2 for another method, which goes out as GET with a
    // body.
    int method;
    std::string postText;
    std::string postBytes;
    std::string verb;
    std::string sentBody;
};

class PageBodyTest : public PageFetcherTest, public ::testing::WithParamInterface<BodyCase> {};

// Any method but 0 sends a body: `PostBytes`, or `PostText` when those are empty.
// The block is the one a GET has; only the length of a body is added. No Expect
// line, even for a body past a mebibyte.
TEST_P(PageBodyTest, SendsTheBody) {
    const BodyCase& row = GetParam();
    RawHttpListener listener(RawHttpListener::Replying(HttpResponse("200 OK", "", "ok")));
    const std::string url = listener.Url("/form");
    // PostBytes is passed by pointer and afterwards holds the body that was sent, even when
    // PostText supplied it.
    ByteText postBytes = row.postBytes;

    EXPECT_EQ(
        PageFetcher(url, {.Method = row.method, .PostText = row.postText, .PostBytes = &postBytes}),
        "ok");

    EXPECT_EQ(postBytes, row.sentBody);
    // Content-Length appears only when a body is sent; "a=1&b=%E5" gives 9. No Content-Length line
    // is sent for an empty body.
    const std::string length =
        row.sentBody.empty() ? ""
                             : "Content-Length: " + std::to_string(row.sentBody.size()) + "\r\n";
    ASSERT_EQ(listener.Requests().size(), 1u);
    EXPECT_EQ(listener.Requests()[0], row.verb + " /form HTTP/1.1\r\nHost: " + listener.Address() +
                                          "\r\nUser-Agent: " + kDefaultAgent +
                                          "\r\nReferer: " + url + kBlockEnd + "\r\n" + length +
                                          "\r\n" + row.sentBody);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageBodyTest,
    ::testing::Values(BodyCase{"post_text", 1, "a=1&b=%E5", "", "POST", "a=1&b=%E5"},
                      BodyCase{"post_bytes_win", 1, "a=1", std::string("k=\0v", 4), "POST",
                               std::string("k=\0v", 4)},
                      BodyCase{"other_method_sends_get_with_body", 2, "a=1", "", "GET", "a=1"},
                      BodyCase{"large_body", 1, std::string(1536 * 1024, 'x'), "", "POST",
                               std::string(1536 * 1024, 'x')},
                      BodyCase{"post_without_body", 1, "", "", "POST", ""},
                      BodyCase{"get_ignores_post_text", 0, "a=1", "", "GET", ""}),
    testing::CaseName());

struct WireUrlCase {
    const char* name;
    // {address} stands for the listener's "127.0.0.1:port".
    std::string url;
    std::string requestLine;
    std::string host;
};

class PageWireUrlTest : public PageFetcherTest,
                        public ::testing::WithParamInterface<WireUrlCase> {};

TEST_P(PageWireUrlTest, ReachesTheHostWithThePath) {
    RawHttpListener listener(RawHttpListener::Replying(HttpResponse("200 OK", "", "ok")));
    const std::string address = listener.Address();
    const std::string port = std::to_string(listener.Port());

    // Both placeholders are filled, so the host_in_capitals row can name LocalHost with the
    // listener's port.
    EXPECT_EQ(PageFetcher(Replace(Replace(GetParam().url, "{address}", address), "{port}", port)),
              "ok");

    ASSERT_EQ(listener.Requests().size(), 1u);
    EXPECT_TRUE(listener.Requests()[0].starts_with(
        GetParam().requestLine + "\r\nHost: " + Replace(GetParam().host, "{port}", port) + "\r\n"))
        << listener.Requests()[0];
}

// The host goes out in lower case, a raw space in the query becomes %20, bytes from 0x80 up are
// sent unchanged, and the fragment is never sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageWireUrlTest,
    ::testing::Values(WireUrlCase{"scheme_in_capitals", "HTTP://{address}/Path?Q=A",
                                  "GET /Path?Q=A HTTP/1.1", "127.0.0.1:{port}"},
                      WireUrlCase{"no_scheme", "{address}/list.html", "GET /list.html HTTP/1.1",
                                  "127.0.0.1:{port}"},
                      WireUrlCase{"no_path", "http://{address}", "GET / HTTP/1.1",
                                  "127.0.0.1:{port}"},
                      WireUrlCase{"host_in_capitals", "http://LocalHost:{port}/Co/1.html",
                                  "GET /Co/1.html HTTP/1.1", "localhost:{port}"},
                      WireUrlCase{"raw_space_in_query", "http://{address}/s?k=A B&p=1",
                                  "GET /s?k=A%20B&p=1 HTTP/1.1", "127.0.0.1:{port}"},
                      WireUrlCase{"bytes_from_0x80_go_as_they_are", "http://{address}/s?k=\xD2\xBD",
                                  "GET /s?k=\xD2\xBD HTTP/1.1", "127.0.0.1:{port}"},
                      WireUrlCase{"fragment_left_out", "http://{address}/list.html#top",
                                  "GET /list.html HTTP/1.1", "127.0.0.1:{port}"}),
    testing::CaseName());

TEST_F(PageFetcherTest, FollowsRedirectsAndReportsTheFinalHeaders) {
    LocalHttpServer server([](httplib::Server& routes) {
        routes.Get("/old", [](const httplib::Request&, httplib::Response& response) {
            response.status = 302;
            response.set_header("Location", "/new");
            response.set_content("moved", "text/plain");
        });
        routes.Get("/new", [](const httplib::Request&, httplib::Response& response) {
            response.set_header("X-Final", "yes");
            response.set_content("final page", "text/plain");
        });
    });
    Text raw;
    Text location;

    // The fetcher follows the 302 to /new, so the returned body and the raw block both come from
    // the final response.
    EXPECT_EQ(PageFetcher(server.Url("/old"), {.LocationOut = &location, .RawHeadersOut = &raw}),
              "final page");

    EXPECT_TRUE(raw.starts_with("HTTP/1.1 200 OK\r\n")) << raw;
    EXPECT_NE(raw.find("\r\nX-Final: yes\r\n"), std::string::npos) << raw;
    EXPECT_EQ(raw.find("302"), std::string::npos) << raw;
    EXPECT_TRUE(raw.ends_with("\r\n\r\n")) << raw;
    // No Location line in the final response: the raw block stands in.
    EXPECT_EQ(location, raw);
}

TEST_F(PageFetcherTest, NoRedirectReturnsTheRedirectResponse) {
    RawHttpListener listener(RawHttpListener::Replying(HttpResponse(
        "302 Found", "Location: http://127.0.0.1:1/first\r\nLocation:  /second \r\n", "moved")));
    Text location;

    EXPECT_EQ(PageFetcher(listener.Url("/old"), {.LocationOut = &location, .NoRedirect = true}),
              "moved");

    EXPECT_EQ(location, "/second");
    EXPECT_EQ(listener.Requests().size(), 1u);
}

// The follower goes from http to https; the listener sees a TLS handshake.
TEST_F(PageFetcherTest, RedirectToHttpsIsFollowed) {
    // The secure listener only reads, so the handshake never completes and the fetch gives an
    // empty body.
    RawHttpListener secure([](RawConnection& connection) { connection.ReadSome(); });
    RawHttpListener plain(RawHttpListener::Replying(HttpResponse(
        "301 Moved Permanently", "Location: https://" + secure.Address() + "/\r\n", "")));

    EXPECT_EQ(PageFetcher(plain.Url("/")), "");

    ASSERT_EQ(secure.Requests().size(), 1u);
    EXPECT_TRUE(secure.Requests()[0].starts_with("\x16\x03"));  // a TLS handshake record
}

TEST_F(PageFetcherTest, HttpsAddressSpeaksTls) {
    RawHttpListener secure([](RawConnection& connection) { connection.ReadSome(); });

    // An upper-case HTTPS scheme still selects TLS.
    EXPECT_EQ(PageFetcher("HTTPS://" + secure.Address() + "/x"), "");

    ASSERT_EQ(secure.Requests().size(), 1u);
    EXPECT_TRUE(secure.Requests()[0].starts_with("\x16\x03"));
}

struct CookiesOutCase {
    const char* name;
    std::string headerLines;
    std::string cookiesOut;
};

class PageCookiesOutTest : public PageFetcherTest,
                           public ::testing::WithParamInterface<CookiesOutCase> {};

// The cookies set here go to the shared store for "localhost", away from the
// address the byte-exact tests use.
TEST_P(PageCookiesOutTest, CollectsTheResponseCookies) {
    RawHttpListener listener(
        RawHttpListener::Replying(HttpResponse("200 OK", GetParam().headerLines, "ok")));
    // Starting from "stale" shows that the output is overwritten even when the response sets no
    // cookies.
    Text cookiesOut = "stale";

    EXPECT_EQ(PageFetcher("http://localhost:" + std::to_string(listener.Port()) + "/",
                          {.CookiesOut = &cookiesOut}),
              "ok");

    EXPECT_EQ(cookiesOut, GetParam().cookiesOut);
}

// Only the part before the first ";" is kept, trimmed of spaces. Several Set-Cookie lines are
// joined with "; " in order. An empty pair is skipped. A lower-case set-cookie line is not read at
// all.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageCookiesOutTest,
    ::testing::Values(
        CookiesOutCase{"none", "", ""},
        CookiesOutCase{"one_with_attributes", "Set-Cookie: sid=abc; Path=/; HttpOnly\r\n",
                       "sid=abc"},
        CookiesOutCase{"two_in_order",
                       "Set-Cookie: a=1; Path=/\r\nSet-Cookie:  b=2 ;Max-Age=60\r\n", "a=1; b=2"},
        CookiesOutCase{"without_attributes", "Set-Cookie: sid=abc\r\n", "sid=abc"},
        CookiesOutCase{"empty_value_skipped", "Set-Cookie: ;Path=/\r\nSet-Cookie: a=1\r\n", "a=1"},
        CookiesOutCase{"other_letter_case_not_read", "set-cookie: a=1; Path=/\r\n", ""}),
    testing::CaseName());

// Without `Cookies` the process-wide store sends back what servers set; with
// them, only the caller's line goes out and the response's cookies stay out
// of the store. "localhost" keeps these cookies away from other tests' hosts.
TEST_F(PageFetcherTest, SharedCookieStoreUnlessCookiesAreSupplied) {
    LocalHttpServer server([](httplib::Server& routes) {
        routes.Get("/set", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("Set-Cookie", request.get_param_value("n") + "=1; Path=/");
            response.set_content("set", "text/plain");
        });
        routes.Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("Cookie"), "text/plain");
        });
    });
    const std::string base = "http://localhost:" + std::to_string(server.Port());

    // Without Cookies, the cookie this response sets goes into the store, and the next plain fetch
    // sends it back.
    EXPECT_EQ(PageFetcher(base + "/set?n=stored"), "set");
    EXPECT_NE(PageFetcher(base + "/echo").find("stored=1"), std::string::npos);

    Text cookies = "mine=2";
    Text cookiesOut;
    // With Cookies supplied, the new cookie is merged into the caller's text and put first. It is
    // not stored, which the last plain echo confirms.
    EXPECT_EQ(
        PageFetcher(base + "/set?n=bypassed", {.Cookies = &cookies, .CookiesOut = &cookiesOut}),
        "set");
    EXPECT_EQ(cookiesOut, "bypassed=1");
    EXPECT_EQ(cookies, "bypassed=1; mine=2");
    EXPECT_EQ(PageFetcher(base + "/echo", {.Cookies = &cookies}), "bypassed=1; mine=2");
    EXPECT_EQ(PageFetcher(base + "/echo").find("bypassed"), std::string::npos);
}

// Walkers fetch on worker threads at once; the store takes every cookie.
TEST_F(PageFetcherTest, FetchesRunOnSeveralThreadsAtOnce) {
    LocalHttpServer server([](httplib::Server& routes) {
        routes.Get("/set", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("Set-Cookie", request.get_param_value("n") + "=1; Path=/");
            response.set_content(request.get_param_value("n"), "text/plain");
        });
        routes.Get("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("Cookie"), "text/plain");
        });
    });
    const std::string base = "http://localhost:" + std::to_string(server.Port());
    constexpr int kThreads = 4;
    constexpr int kFetches = 10;
    // Each thread counts into its own slot, so the counts need no lock.
    std::vector<int> correct(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFetches; ++i) {
                const std::string name = "thread" + std::to_string(t) + "_" + std::to_string(i);
                // A fetch counts as correct only if it returns this thread's own name, which shows
                // the responses did not cross between threads.
                if (PageFetcher(base + "/set?n=" + name) == name) ++correct[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // One plain fetch after all the threads: the store must send all 40 cookies, 4 threads × 10
    // fetches.
    const ByteText sent = PageFetcher(base + "/echo");
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(correct[t], kFetches);
        for (int i = 0; i < kFetches; ++i) {
            const std::string cookie =
                "thread" + std::to_string(t) + "_" + std::to_string(i) + "=1";
            EXPECT_NE(sent.find(cookie), std::string::npos) << cookie;
        }
    }
}

TEST_F(PageFetcherTest, ProxiedRequestArrivesInAbsoluteForm) {
    RawHttpListener proxy(RawHttpListener::Replying(HttpResponse("200 OK", "", "via proxy")));
    const std::string url = "http://directory.test/list?page=1";

    EXPECT_EQ(PageFetcher(url, {.Proxy = proxy.Address()}), "via proxy");

    ASSERT_EQ(proxy.Requests().size(), 1u);
    // Through a proxy, the request line carries the absolute address, Host names the target host
    // rather than the proxy, and Referer is still the address.
    EXPECT_EQ(proxy.Requests()[0],
              "GET " + url + " HTTP/1.1\r\nHost: directory.test\r\nUser-Agent: " + kDefaultAgent +
                  "\r\nReferer: " + url + kBlockEnd + "\r\n\r\n");
}

// A proxy was asked for but none named: the request is not made at all, not
// even directly.
TEST_F(PageFetcherTest, EmptyProxyFetchesNothing) {
    RawHttpListener server(RawHttpListener::Replying(HttpResponse("200 OK", "", "direct")));

    EXPECT_EQ(PageFetcher(server.Url("/"), {.Proxy = ""}), "");

    EXPECT_TRUE(server.Requests().empty());
}

// A 6000-byte header value must come back in one piece.
TEST_F(PageFetcherTest, RawHeaderBlockIsDeliveredWhole) {
    const std::string longValue(6000, 'v');
    const std::string response = HttpResponse("200 OK", "X-Long: " + longValue + "\r\n", "ok");
    RawHttpListener listener(RawHttpListener::Replying(response));
    Text raw;

    EXPECT_EQ(PageFetcher(listener.Url("/"), {.RawHeadersOut = &raw}), "ok");

    // The response minus its 2-byte body "ok".
    EXPECT_EQ(raw, response.substr(0, response.size() - 2));
}

// A walk asks one server again and again over the one connection it keeps; a
// kept connection that the server has closed is replaced without a failed
// request.
TEST_F(PageFetcherTest, KeepsItsConnectionAndReplacesOneTheServerClosed) {
    std::atomic<int> keptConnections = 0;
    RawHttpListener keeping([&](RawConnection& connection) {
        ++keptConnections;
        // This server answers every request on one connection until the client stops sending, so a
        // count of 1 shows all three fetches shared that connection.
        while (!connection.ReadRequest().empty()) {
            connection.Send(HttpResponse("200 OK", "", "kept"));
        }
    });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PageFetcher(keeping.Url("/")), "kept");
    EXPECT_EQ(keptConnections, 1);

    std::atomic<int> closedConnections = 0;
    RawHttpListener closing([&](RawConnection& connection) {
        ++closedConnections;
        // This server answers one request and closes, so each later fetch finds its kept
        // connection dead.
        if (!connection.ReadRequest().empty()) connection.Send(HttpResponse("200 OK", "", "once"));
    });
    constexpr int kRequests = 20;
    for (int i = 0; i < kRequests; ++i) {
        const PageDownload download = FetchPage(closing.Url("/"));
        EXPECT_EQ(download.failure, DownloadFailure::None) << download.reason;
        EXPECT_EQ(download.body, "once");
    }
    // The listener counts exactly 20 requests, one for each call, and every call still succeeded.
    EXPECT_EQ(closing.Requests().size(), static_cast<std::size_t>(kRequests));
}

struct FailureCase {
    const char* name;
    // Null: no server at all.
    RawHttpListener::Handler handler;
    // {address} stands for the server's "127.0.0.1:port", or an unused port.
    std::string url;
    DownloadFailure failure;
    // body defaults to empty and status to 0, the values for a download that got no status line.
    ByteText body = "";
    int status = 0;
    std::chrono::seconds retryAfter{0};
};

class PageFailureTest : public PageFetcherTest,
                        public ::testing::WithParamInterface<FailureCase> {};

// A body cut short is no page: the bytes so far never come back. What went
// wrong tells whether asking again may help.
TEST_P(PageFailureTest, GivesTheEmptyBodyAndSaysWhy) {
    const FailureCase& row = GetParam();
    // By default the address is a free port with nothing listening. A row with a handler replaces
    // it with a live listener.
    std::string address = "127.0.0.1:" + std::to_string(testing::FreePort());
    std::optional<RawHttpListener> listener;
    if (row.handler) address = listener.emplace(row.handler).Address();

    const PageDownload download = FetchPage(Replace(row.url, "{address}", address));

    EXPECT_EQ(download.body, row.body);
    EXPECT_EQ(download.failure, row.failure) << download.reason;
    EXPECT_EQ(download.status, row.status);
    EXPECT_EQ(download.retryAfter, row.retryAfter);
    // The reason is empty exactly when nothing failed.
    EXPECT_EQ(download.reason.empty(), row.failure == DownloadFailure::None);
}

// The whole answer is sent at once. With reset set, the connection ends in a reset instead of an
// orderly close.
std::function<void(RawConnection&)> Answering(std::string answer, bool reset = false) {
    return [answer = std::move(answer), reset](RawConnection& c) {
        c.ReadRequest();
        if (reset) c.ResetOnClose();
        c.Send(answer);
    };
}

// An empty address, or one that starts with a slash, is Final without any connection. A server
// that closes before a status line is Transient with status 0. A body cut short keeps status 200
// but gives "". A 503 and a 429 are Transient with their bodies kept, and Retry-After 7 becomes
// seven seconds. A 404 is Final. A line break in the address is Final.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageFailureTest,
    ::testing::Values(
        FailureCase{"unreachable_host", nullptr, "http://{address}/", DownloadFailure::Unreachable},
        FailureCase{"empty_url", nullptr, "", DownloadFailure::Final},
        FailureCase{"url_starting_with_slash", nullptr, "/company/1.html", DownloadFailure::Final},
        FailureCase{"closes_at_once", [](RawConnection&) {}, "http://{address}/",
                    DownloadFailure::Transient},
        FailureCase{"closes_after_reading", [](RawConnection& c) { c.ReadRequest(); },
                    "http://{address}/", DownloadFailure::Transient},
        FailureCase{"stalls_past_the_time_out",
                    [](RawConnection& c) {
                        c.ReadRequest();
                        // The connection stays open until the client gives up on the 1-second read
                        // time-out set in the fixture.
                        c.WaitForClose();
                    },
                    "http://{address}/", DownloadFailure::Transient},
        FailureCase{"stalls_after_part_of_the_body",
                    [](RawConnection& c) {
                        c.ReadRequest();
                        // The header promises 100 bytes but only 10 are sent.
                        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
                        c.WaitForClose();
                    },
                    "http://{address}/", DownloadFailure::Transient, "", 200},
        FailureCase{"closes_during_the_body",
                    Answering("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" +
                              std::string(6510, 'p')),
                    "http://{address}/", DownloadFailure::Transient, "", 200},
        FailureCase{
            "reset_during_the_body",
            Answering("HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n" + std::string(6510, 'p'),
                      true),
            "http://{address}/", DownloadFailure::Transient, "", 200},
        FailureCase{"chunks_cut_off",
                    Answering("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                              "5\r\nhello\r\n"),
                    "http://{address}/", DownloadFailure::Transient, "", 200},
        FailureCase{"body_with_zero_byte",
                    RawHttpListener::Replying(HttpResponse("200 OK", "", std::string("ab\0cd", 5))),
                    "http://{address}/", DownloadFailure::None, std::string("ab\0cd", 5), 200},
        // The answer's body is the server's page, as the fetcher has always
        // returned it; the status says it is none of the site's pages.
        FailureCase{"service_unavailable",
                    RawHttpListener::Replying(HttpResponse("503 Service Unavailable", "", "busy")),
                    "http://{address}/", DownloadFailure::Transient, "busy", 503},
        FailureCase{"too_many_requests",
                    RawHttpListener::Replying(HttpResponse("429 Too Many Requests",
                                                           "Retry-After: 7\r\n", "slow")),
                    "http://{address}/", DownloadFailure::Transient, "slow", 429,
                    std::chrono::seconds(7)},
        FailureCase{"not_found",
                    RawHttpListener::Replying(HttpResponse("404 Not Found", "", "gone")),
                    "http://{address}/", DownloadFailure::Final, "gone", 404},
        // The line break would reach the request line and the Referer line.
        FailureCase{"address_with_a_line_break",
                    RawHttpListener::Replying(HttpResponse("200 OK", "", "ok")),
                    "http://{address}/a\r\nX-Injected: 1", DownloadFailure::Final}),
    testing::CaseName());

// A body still trickling in when the whole exchange's time is up is no page.
TEST_F(PageFetcherTest, BodyTricklingPastTheTotalTimeOutFails) {
    // The total time is 1.5 seconds. Each byte arrives 100 ms after the last, well within the
    // 1-second read time-out, so only the total bound can end this download.
    SetDefaultHttpTimeouts({std::chrono::seconds(5), std::chrono::seconds(1),
                            std::chrono::seconds(1), std::chrono::milliseconds(1500)});
    RawHttpListener trickling([](RawConnection& c) {
        c.ReadRequest();
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
        // The loop stops as soon as a send fails, once the client has closed.
        for (int i = 0; i < 100 && c.Send("x"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });

    const PageDownload download = FetchPage(trickling.Url("/"));

    EXPECT_EQ(download.body, "");
    EXPECT_EQ(download.failure, DownloadFailure::Transient);
}

std::string Filler(std::size_t size) {
    std::string bytes(size, 'x');
    // Marks every 997th byte, so a body that was shifted or cut would not compare equal to the
    // original.
    for (std::size_t i = 0; i < size; i += 997)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// A body up to the bound arrives whole; one byte more fails the download.
TEST_F(PageFetcherTest, BodyPastTheBoundFailsWhole) {
    // 32 << 20 is 33,554,432 bytes. The full listener sends exactly this much, and the over
    // listener sends one byte more.
    const std::string atBound = Filler(32 << 20);
    RawHttpListener full(RawHttpListener::Replying(HttpResponse("200 OK", "", atBound)));
    RawHttpListener over(RawHttpListener::Replying(HttpResponse("200 OK", "", atBound + "y")));

    // Comparing with == inside EXPECT_TRUE keeps GoogleTest from printing 32 MiB of text if the
    // check fails.
    EXPECT_TRUE(PageFetcher(full.Url("/")) == atBound);
    const PageDownload download = FetchPage(over.Url("/"));
    EXPECT_EQ(download.body, "");
    EXPECT_EQ(download.failure, DownloadFailure::Final);
}

// A group's downloads end at once when it is abandoned, a download that waits
// on a silent server included, and those that follow on its threads fail until
// it allows them again; other threads' downloads go on.
TEST_F(PageFetcherTest, AbandonedGroupEndsItsDownloadsAndNoOneElses) {
    // The read time-outs are long enough that only abandoning the group can end the silent
    // download.
    SetDefaultHttpTimeouts({std::chrono::seconds(300), std::chrono::seconds(300),
                            std::chrono::seconds(300), std::chrono::seconds(0)});
    RawHttpListener silent([](RawConnection& connection) {
        connection.ReadRequest();
        connection.WaitForClose();
    });
    RawHttpListener answering(RawHttpListener::Replying(HttpResponse("200 OK", "", "page")));
    DownloadGroup group;
    ByteText inFlight = "unset";
    ByteText afterwards = "unset";
    std::promise<void> abandoned;
    // The worker joins the group before it fetches anything, then waits until the main thread has
    // abandoned the group before its second fetch.
    std::thread worker([&, wait = abandoned.get_future()]() mutable {
        DownloadGroup::JoinOnThisThread(&group);
        inFlight = PageFetcher(silent.Url("/"));
        wait.wait();
        afterwards = PageFetcher(answering.Url("/"));
    });
    // Waiting for the request makes sure Abandon hits a download that is already in progress.
    ASSERT_TRUE(silent.WaitForRequests(1));

    group.Abandon();
    EXPECT_EQ(PageFetcher(answering.Url("/")), "page") << "this thread is in no group";
    // Lets the worker go on. Its next fetch runs after Abandon and has to fail.
    abandoned.set_value();
    worker.join();
    EXPECT_EQ(inFlight, "");
    EXPECT_EQ(afterwards, "");

    // After Allow, a new thread that joins the group can download again.
    group.Allow();
    std::thread again([&] {
        DownloadGroup::JoinOnThisThread(&group);
        afterwards = PageFetcher(answering.Url("/"));
    });
    again.join();
    EXPECT_EQ(afterwards, "page");
}

}  // namespace
}  // namespace lodexa
