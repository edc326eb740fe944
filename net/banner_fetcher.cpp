/*
 * Downloads one address with the platform HTTP client: it opens a client with the fixed agent,
 * connects to the host and port that the banner_url helpers split out, and opens a GET or POST
 * request with 18-second limits. It then completes the headers, sends, and reads the body in
 * 512-byte chunks. The verb and header block actually sent are written back through their
 * pointers.
 */
#include "net/banner_fetcher.h"

#include <array>
#include <chrono>

#include "net/banner_url.h"
#include "net/body_limit.h"
#include "platform/http_client.h"
#include "platform/log.h"

namespace lodexa {
namespace {

constexpr std::size_t kReadChunk = 512;
constexpr std::chrono::milliseconds kBannerTimeout{18000};

constexpr char kAcceptLine[] =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";

// Adds the lines the caller's headers lack, each ended by "\r\n". Letter case
// does not matter to the searches.
void ComposeHeaders(Text& headers, std::string_view Url) {
    // Every added line ends with "\r\n", so the caller's headers must end with one too, or the
    // added line runs onto their last line.
    if (!TextContains(headers, "Accept: ", true)) headers += kAcceptLine;
    if (!TextContains(headers, "Referer: ", true)) headers += "Referer: " + Text(Url) + "\r\n";
    if (!TextContains(headers, "Accept-Language: ", true)) headers += "Accept-Language: zh-cn\r\n";
}

}  // namespace

ByteText BannerFetcher(std::string_view Url, const BannerFetcherParams& params) {
    std::optional<Text> proxyText;
    if (params.Proxy) proxyText = "http=" + *params.Proxy;
    const auto client = HttpClient::Open(kBannerAgent, proxyText);
    if (!client) return {};
    const auto connection = client->Connect(HostOfUrl(Url), PortOfUrl(Url));
    if (!connection) return {};

    Text verb = params.Verb != nullptr ? *params.Verb : Text();
    // A verb reading POST in any letter case is kept as written, so "post" stays "post". Anything
    // else, an empty text included, becomes GET.
    if (AsciiUpper(verb) != "POST") verb = "GET";
    if (params.Verb != nullptr) *params.Verb = verb;

    auto request = connection->OpenRequest(verb, PathOfUrl(Url), "HTTP/1.1", RequestFlags{});
    if (!request) return {};
    request->SetTimeout(HttpTimeout::Connect, kBannerTimeout);
    request->SetTimeout(HttpTimeout::Receive, kBannerTimeout);
    request->SetTimeout(HttpTimeout::Send, kBannerTimeout);

    Text headers = params.Headers != nullptr ? *params.Headers : Text();
    ComposeHeaders(headers, Url);
    if (verb == "GET") {
        if (params.Headers != nullptr) *params.Headers = headers;
        request->Send(headers, {});
    } else {
        // The content lines are added only for a non-empty body: a POST without one sends neither
        // line.
        if (!params.Body.empty()) {
            headers += "Content-Type: application/x-www-form-urlencoded\r\n";
            headers +=
                "Content-Length: " + DecimalText(static_cast<long long>(params.Body.size())) +
                "\r\n";
        }
        if (params.Headers != nullptr) *params.Headers = headers;
        request->Send(headers, params.Body);
    }

    ByteText body;
    std::array<char, kReadChunk> chunk;
    std::size_t delivered = 0;
    do {
        delivered = request->Read(chunk);
        body.append(chunk.data(), delivered);
        // The bound is checked after each append, so one chunk may pass it. The whole download
        // then gives an empty result.
        if (body.size() > kMaxBodyBytes) return {};
    } while (delivered > 0);

    if (params.RawHeadersOut != nullptr) *params.RawHeadersOut = request->RawHeaders();
    if (request->End() != HttpEnd::Complete) {
        LogNote(LogRoom::Net, "banner " + Text(Url) + " failed: " + request->ErrorText());
    }
    return body;
}

}  // namespace lodexa
