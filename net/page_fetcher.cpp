/*
 * Makes one HTTP request for a page and classifies its outcome. Fetch opens the client, connection
 * and request, completes the header block, sends, and reads the body into pooled storage under the
 * size bound. It then maps the connection end and the status to a DownloadFailure and parses the
 * raw response headers for redirect, retry, encoding and cookies. FetchPage logs failures, and
 * PageFetcher keeps only the body.
 */
#include "net/page_fetcher.h"

#include "net/body_limit.h"
#include "net/merge_cookies.h"
#include "net/page_body.h"
#include "net/text_pieces.h"
#include "net/url_parts.h"
#include "platform/http_client.h"
#include "platform/log.h"

namespace lodexa {
namespace {

// The agent a "User-Agent:" line of the caller's headers names; the default
// agent when there is none.
Text AgentFor(const Text& headers) {
    if (!TextContains(headers, "User-Agent:", true)) return kDefaultAgent;
    Text agent = TextTrim(TextBetween(headers, "User-Agent:", "\r\n"));
    // When TextBetween finds nothing, the value after the block's first colon is taken instead,
    // cut at the line end. This happens when the agent line is last with no line break after it,
    // or is written in another letter case.
    if (agent.empty()) agent = ValueAfterColon(headers);
    // An agent taken from the rest of the block ends with its line: a line
    // break in it would make the request impossible.
    return agent.substr(0, agent.find_first_of("\r\n"));
}

// Adds the lines the caller's headers lack. The block ends without a line break.
void ComposeHeaders(Text& headers, std::string_view Url, const Text& cookies) {
    if (!TextContains(headers, "Referer:")) {
        // Lines are joined with a leading "\r\n" so the block never ends with one. An empty caller
        // block starts with the Referer line itself.
        headers += headers.empty() ? "Referer: " : "\r\nReferer: ";
        headers += Url;
    }
    if (!TextContains(headers, "Accept:")) headers += "\r\nAccept: */*";
    if (!TextContains(headers, "Accept-Language:")) headers += "\r\nAccept-Language: zh-cn";
    if (!TextContains(headers, "Content-Type:")) {
        headers += "\r\nContent-Type: application/x-www-form-urlencoded";
    }
    if (!cookies.empty()) headers += "\r\nCookie: " + cookies;
}

// The cookie of a "Set-Cookie:" line: its text up to the first ";", or to the end
// of the line when it carries no attributes.
Text SetCookieValue(std::string_view line) {
    constexpr std::string_view kName = "Set-Cookie:";
    const int at = TextFind(line, kName);
    if (at == -1) return Text();
    // TextFind counts from 1, so the name starts at at - 1. For example, "Set-Cookie: sid=ab;
    // Path=/" gives "sid=ab".
    const std::string_view value = line.substr(static_cast<std::size_t>(at) - 1 + kName.size());
    return TextTrim(value.substr(0, value.find(';')));
}

// What ReadResponseHeaders gathers from the raw header block. retryAfter stays 0 when no usable
// value is found.
struct ResponseNotes {
    Text location;
    Text cookies;
    std::chrono::seconds retryAfter{0};
    Text contentEncoding;
};

// A Retry-After given in seconds; a date or anything else gives 0.
std::chrono::seconds RetryAfterSeconds(std::string_view line) {
    const Text value = ValueAfterColon(line);
    // Nine digits at most keep the value below 10^9, which fits in any long, so stol cannot throw.
    if (value.empty() || value.size() > 9 || value.find_first_not_of("0123456789") != Text::npos) {
        return std::chrono::seconds(0);
    }
    return std::chrono::seconds(std::stol(value));
}

DownloadFailure FailureOfStatus(int status) {
    // Checked before the success range. 1xx and any other status not listed here are Final.
    if (status == 429 || (status >= 500 && status <= 599)) return DownloadFailure::Transient;
    if (status >= 200 && status <= 399) return DownloadFailure::None;
    return DownloadFailure::Final;
}

DownloadFailure FailureOfEnd(HttpEnd end) {
    switch (end) {
        case HttpEnd::Complete:
            return DownloadFailure::None;
        case HttpEnd::NoConnection:
            return DownloadFailure::Unreachable;
        case HttpEnd::Broken:
            return DownloadFailure::Transient;
        case HttpEnd::Refused:
            break;
    }
    return DownloadFailure::Final;
}

PageDownload Failed(DownloadFailure failure, Text reason) {
    PageDownload download;
    download.failure = failure;
    download.reason = std::move(reason);
    return download;
}

// A failed download is worth a line in the log: the address and why.
PageDownload Logged(std::string_view Url, PageDownload download) {
    if (download.failure != DownloadFailure::None) {
        LogNote(LogRoom::Net, "GET " + Text(Url) + " failed: " + download.reason);
    }
    return download;
}

ResponseNotes ReadResponseHeaders(std::string_view rawHeaders) {
    ResponseNotes notes;
    std::size_t start = 0;
    while (start < rawHeaders.size()) {
        std::size_t end = rawHeaders.find("\r\n", start);
        if (end == std::string_view::npos) end = rawHeaders.size();
        const std::string_view line = rawHeaders.substr(start, end - start);
        start = end + 2;
        // Each matching line overwrites the previous one, so the last Location, Retry-After and
        // Content-Encoding lines win. Cookies instead accumulate with a "; " after each, and the
        // last "; " is cut off below.
        if (TextContains(line, "Location:")) notes.location = ValueAfterColon(line);
        if (AsciiLower(line).starts_with("retry-after:"))
            notes.retryAfter = RetryAfterSeconds(line);
        if (AsciiLower(line).starts_with("content-encoding:"))
            notes.contentEncoding = AsciiLower(ValueAfterColon(line));
        if (TextContains(line, "Set-Cookie")) {
            const Text cookie = SetCookieValue(line);
            if (!cookie.empty()) notes.cookies += cookie + "; ";
        }
    }
    if (!notes.cookies.empty()) notes.cookies.resize(notes.cookies.size() - 2);
    return notes;
}

// The download itself; FetchPage logs it when it failed.
PageDownload Fetch(std::string_view Url, const PageFetcherParams& params) {
    // Only 1 picks POST, but a Method of 2 still sends a body with GET, since the branch below
    // tests for 0.
    const char* verb = params.Method == 1 ? "POST" : "GET";
    Text headers = params.Headers != nullptr ? *params.Headers : Text();

    std::optional<Text> proxyText;
    if (params.Proxy) proxyText = "http=" + *params.Proxy;
    const auto client = HttpClient::Open(AgentFor(headers), proxyText);
    if (!client) return Failed(DownloadFailure::Final, "no client for this agent or proxy");
    const auto connection = client->Connect(UrlHost(Url, false), UrlPort(Url));
    if (!connection) return Failed(DownloadFailure::Final, "no host to connect to");

    RequestFlags flags;
    // Supplying Cookies, even an empty text, tells the client not to use its shared cookie store.
    flags.noCookies = params.Cookies != nullptr;
    flags.noAutoRedirect = params.NoRedirect;
    // https requests are marked secure; plain http requests may follow a redirect to https.
    if (AsciiLower(Url.substr(0, 5)) == "https") {
        flags.secure = true;
    } else {
        flags.followRedirectToHttps = true;
    }
    auto request = connection->OpenRequest(verb, UrlPath(Url), "HTTP/1.1", flags);
    if (!request) return Failed(DownloadFailure::Final, "the address cannot be requested");

    ComposeHeaders(headers, Url, params.Cookies != nullptr ? *params.Cookies : Text());
    if (params.Headers != nullptr) *params.Headers = headers;

    if (params.Method == 0) {
        request->Send(headers, {});
    } else {
        ByteText ownBytes;
        ByteText& postBytes = params.PostBytes != nullptr ? *params.PostBytes : ownBytes;
        // When the caller supplied PostBytes, this writes PostText into the caller's variable as
        // well.
        if (postBytes.empty()) postBytes = params.PostText;
        request->Send(headers, postBytes);
    }

    PageDownload download;
    download.body = NewPageBody();
    // ReadAppend returns how many bytes it appended; 0 ends the body.
    while (request->ReadAppend(download.body) != 0) {
        if (download.body.size() > kMaxBodyBytes) {
            // This returns before the status, headers or out variables are read, so none of the
            // caller's variables receive anything.
            return Failed(DownloadFailure::Final, "a body past the size bound");
        }
    }
    const Text rawHeaders = request->RawHeaders();
    download.status = request->StatusCode();
    download.failure = FailureOfEnd(request->End());
    if (download.failure != DownloadFailure::None) {
        // Bytes so far are no page: a cut-off body is a failed download.
        download.body.clear();
        download.reason = request->ErrorText();
    } else {
        // Only a complete exchange is judged by its status. A 404 keeps its body, with failure
        // Final and reason "HTTP 404".
        download.failure = FailureOfStatus(download.status);
        if (download.failure != DownloadFailure::None) {
            download.reason = "HTTP " + DecimalText(download.status);
        }
    }
    request->Close();

    ResponseNotes notes = ReadResponseHeaders(rawHeaders);
    download.retryAfter = notes.retryAfter;
    download.contentEncoding = notes.contentEncoding;
    // Only a supplied Cookies variable is merged with the cookies the response set.
    if (params.Cookies != nullptr) MergeCookies(*params.Cookies, notes.cookies);
    if (notes.location.empty()) notes.location = rawHeaders;
    if (params.RawHeadersOut != nullptr) *params.RawHeadersOut = rawHeaders;
    if (params.CookiesOut != nullptr) *params.CookiesOut = notes.cookies;
    if (params.LocationOut != nullptr) *params.LocationOut = notes.location;
    return download;
}

}  // namespace

PageDownload FetchPage(std::string_view Url, const PageFetcherParams& params) {
    // Logging sits outside Fetch, so every early return of Fetch is logged too.
    return Logged(Url, Fetch(Url, params));
}

ByteText PageFetcher(std::string_view Url, const PageFetcherParams& params) {
    return FetchPage(Url, params).body;
}

}  // namespace lodexa
