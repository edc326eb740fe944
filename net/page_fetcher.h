#pragma once
// The routine both harvesters download the directory site's pages with. The
// program itself calls FetchPage with the address alone; the ten optional
// parameters, their capitalised names and PageFetcher's plain body serve the
// routine's other callers and its tests, not the program.

#include <chrono>
#include <optional>
#include <string_view>

#include "core/text.h"

namespace lodexa {

inline constexpr char kDefaultAgent[] =
    "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; KV4T2; .NET CLR 2.0.50727; .NET CLR "
    "3.0.04506.648; .NET CLR 3.5.21022)";

// The ten optional parameters after the address, in their order. A pointer is
// a variable of the caller that the fetch reads and writes, supplied when not
// null. `Cookies` and `Proxy` act by being supplied (an empty text counts);
// the others act by their values, whose defaults stand for "left out".
struct PageFetcherParams {
    // 1 sends "POST"; any other value "GET". Any non-zero value sends a body.
    int Method = 0;
    // The body as text, used when `PostBytes` is empty.
    Text PostText{};
    // Sent as a "Cookie:" line instead of the shared cookie store, and merged
    // with the cookies the response sets.
    Text* Cookies = nullptr;
    // The cookies the response set, joined by "; ".
    Text* CookiesOut = nullptr;
    // Extra request lines separated by "\r\n"; receives the composed block.
    Text* Headers = nullptr;
    // The response's "Location:" value; the raw header block when it has none.
    Text* LocationOut = nullptr;
    // A redirect response is returned instead of followed.
    bool NoRedirect = false;
    // The body as bytes; receives `PostText` when empty and a body is sent.
    ByteText* PostBytes = nullptr;
    // An HTTP proxy, host and port, for http addresses.
    std::optional<Text> Proxy{};
    // The final response's raw header block.
    Text* RawHeadersOut = nullptr;
};

// Why a download gave no page, so a caller can tell what trying again may mend.
enum class DownloadFailure {
    None,
    // The server could not be reached at all: no connection came about.
    Unreachable,
    // May pass: a reset, a stall or a time-out after connecting, a cut-off
    // body, an answer of HTTP 5xx or 429.
    Transient,
    // Will not pass by asking again: HTTP 4xx, an address that cannot be
    // fetched, a body past the size bound.
    Final,
};

struct PageDownload {
    // The body as the server sent it, whatever the status; empty when the
    // exchange failed, a body cut short included.
    ByteText body;
    DownloadFailure failure = DownloadFailure::None;
    // The final response's status code; 0 when none arrived.
    int status = 0;
    // The server's Retry-After in seconds; 0 when it gave none.
    std::chrono::seconds retryAfter{0};
    // The body's Content-Encoding in lower case ("gzip"); empty when it gave none.
    Text contentEncoding;
    // Why it failed, in the client's or the server's words, for the log.
    Text reason;
    // The body arrived whole but is not the directory's text.
    bool unreadable = false;
};

// The download PageFetcher makes, with what became of it.
PageDownload FetchPage(std::string_view Url, const PageFetcherParams& params = {});

// Downloads `Url` and returns the body as the server sent it; empty on every
// failure. Safe to call from several threads at once. The program itself
// calls FetchPage, which also tells why a download failed.
ByteText PageFetcher(std::string_view Url, const PageFetcherParams& params = {});

}  // namespace lodexa
