/*
 * Tests BannerFetcher, which downloads a banner over HTTP and returns the body. Each test points
 * it at a RawHttpListener and compares the exact request bytes the listener received. The options
 * pass the verb and header block by pointer, and the fetcher writes the verb and block it sent
 * back into them. A pointer can also receive the raw response header block. The cases cover the
 * default request, merging with the caller's header lines, how the verb is normalized, different
 * URL forms, and downloads that fail and give an empty result.
 */
#include "net/banner_fetcher.h"

#include <gtest/gtest.h>
#include <QTimer>

#include <chrono>
#include <string>
#include <thread>

#include "platform/http_client.h"
#include "tests/support/case_name.h"
#include "tests/support/free_port.h"
#include "tests/support/raw_http_listener.h"

namespace lodexa {
namespace {

using testing::HttpResponse;
using testing::RawHttpListener;

// The Accept line the fetcher adds when the caller's block has none. It is compared byte for byte,
// spacing included.
const std::string kAcceptLine =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

// Searching again from after the inserted text means a replacement that contains `from` is never
// expanded a second time. For example, "{url}" is replaced once by the address.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

TEST(BannerFetcherTest, UrlAloneSendsThePlainGet) {
    const std::string response = HttpResponse("200 OK", "Content-Type: image/gif\r\n", "GIF89a");
    RawHttpListener listener(RawHttpListener::Replying(response));
    const std::string url = listener.Url("/gg/gg.gif");
    Text raw;

    EXPECT_EQ(BannerFetcher(url, {.RawHeadersOut = &raw}), "GIF89a");

    // The response minus its 6-byte body "GIF89a": the status line and the headers, through the
    // blank line.
    EXPECT_EQ(raw, response.substr(0, response.size() - 6));
    ASSERT_EQ(listener.Requests().size(), 1u);
    // The default block comes after Host and User-Agent: Accept, then a Referer equal to the
    // fetched address itself, then Accept-Language.
    EXPECT_EQ(listener.Requests()[0], "GET /gg/gg.gif HTTP/1.1\r\nHost: " + listener.Address() +
                                          "\r\nUser-Agent: " + kBannerAgent + "\r\n" + kAcceptLine +
                                          "Referer: " + url + "\r\nAccept-Language: zh-cn\r\n\r\n");
}

// verb and headers are what the caller passes in. verbAfter is what verb holds afterwards and also
// what goes on the wire. sentBody is what follows the blank line.
struct BannerRequestCase {
    const char* name;
    std::string verb;
    std::string headers;
    std::string body;
    std::string verbAfter;
    // The composed block; {url} stands for the address fetched.
    std::string block;
    std::string sentBody;
};

class BannerRequestTest : public ::testing::TestWithParam<BannerRequestCase> {};

// Lines the caller already has, in any letter case, are not added again. The
// verb is written back; a POST spelling goes out as written.
TEST_P(BannerRequestTest, ComposesTheRequest) {
    const BannerRequestCase& row = GetParam();
    RawHttpListener listener(RawHttpListener::Replying(HttpResponse("200 OK", "", "ok")));
    const std::string url = listener.Url("/gg/gg.gif");
    // These are copies because the fetcher writes the composed verb and block back into them.
    Text verb = row.verb;
    Text headers = row.headers;

    EXPECT_EQ(BannerFetcher(url, {.Verb = &verb, .Headers = &headers, .Body = row.body}), "ok");

    const std::string block = Replace(row.block, "{url}", url);
    EXPECT_EQ(verb, row.verbAfter);
    EXPECT_EQ(headers, block);
    ASSERT_EQ(listener.Requests().size(), 1u);
    // The caller's lines come before the added ones. A body follows the blank line only when one
    // is sent.
    EXPECT_EQ(listener.Requests()[0],
              row.verbAfter + " /gg/gg.gif HTTP/1.1\r\nHost: " + listener.Address() +
                  "\r\nUser-Agent: " + kBannerAgent + "\r\n" + block + "\r\n" + row.sentBody);
}

const std::string kDefaultBlock = kAcceptLine + "Referer: {url}\r\nAccept-Language: zh-cn\r\n";
// The length 7 matches the test body "a=1&b=2".
const std::string kBodyLines =
    "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n";

// The caller's lower-case accept line suppresses the default Accept, and a caller Referer
// suppresses the one taken from the address. PUT goes out as GET and its body is dropped. A POST
// with no body gets no content lines. Lower-case "get" is written back as "GET", while lower-case
// "post" keeps its spelling.
INSTANTIATE_TEST_SUITE_P(
    Cases, BannerRequestTest,
    ::testing::Values(
        BannerRequestCase{"accept_in_lower_case", "", "accept: image/png\r\n", "", "GET",
                          "accept: image/png\r\nReferer: {url}\r\nAccept-Language: zh-cn\r\n", ""},
        BannerRequestCase{
            "own_referer_in_capitals", "", "REFERER: http://maker.test/\r\n", "", "GET",
            "REFERER: http://maker.test/\r\n" + kAcceptLine + "Accept-Language: zh-cn\r\n", ""},
        BannerRequestCase{"post_in_lower_case_as_written", "post", "", "a=1&b=2", "post",
                          kDefaultBlock + kBodyLines, "a=1&b=2"},
        BannerRequestCase{"post_without_body", "POST", "", "", "POST", kDefaultBlock, ""},
        BannerRequestCase{"other_verb_becomes_get", "PUT", "", "a=1&b=2", "GET", kDefaultBlock, ""},
        BannerRequestCase{"get_in_other_case_becomes_get", "get", "", "", "GET", kDefaultBlock,
                          ""}),
    testing::CaseName());

struct BannerWireCase {
    const char* name;
    // {address} stands for the listener's "127.0.0.1:port".
    std::string url;
    std::string requestLine;
};

class BannerWireUrlTest : public ::testing::TestWithParam<BannerWireCase> {};

TEST_P(BannerWireUrlTest, ReachesTheHostWithThePath) {
    RawHttpListener listener(RawHttpListener::Replying(HttpResponse("200 OK", "", "ok")));

    // Each row's address has its placeholder filled with the listener's address before the fetch.
    EXPECT_EQ(BannerFetcher(Replace(GetParam().url, "{address}", listener.Address())), "ok");

    ASSERT_EQ(listener.Requests().size(), 1u);
    EXPECT_TRUE(listener.Requests()[0].starts_with(GetParam().requestLine +
                                                   "\r\nHost: " + listener.Address() + "\r\n"))
        << listener.Requests()[0];
}

// An upper-case scheme is accepted and the path keeps its own case. A missing scheme is accepted,
// and a missing path is sent as "/".
INSTANTIATE_TEST_SUITE_P(
    Cases, BannerWireUrlTest,
    ::testing::Values(BannerWireCase{"scheme_in_capitals", "HTTP://{address}/GG/gg.gif?V=A",
                                     "GET /GG/gg.gif?V=A HTTP/1.1"},
                      BannerWireCase{"no_scheme", "{address}/gg/gg.gif", "GET /gg/gg.gif HTTP/1.1"},
                      BannerWireCase{"no_path", "http://{address}", "GET / HTTP/1.1"}),
    testing::CaseName());

TEST(BannerFetcherTest, FailedDownloadGivesNothing) {
    RawHttpListener closing([](testing::RawConnection&) {});
    // The first listener closes without replying. The second address is a free port that nothing
    // listens on. Both give an empty result.
    EXPECT_EQ(BannerFetcher(closing.Url("/gg/gg.gif")), "");
    EXPECT_EQ(BannerFetcher("127.0.0.1:" + std::to_string(testing::FreePort()) + "/gg/gg.gif"), "");
}

}  // namespace
}  // namespace lodexa
