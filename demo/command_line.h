/*
 * Holds the demo program's option defaults, limits and usage text, and declares the parser that
 * fills a CommandLine from them.
 */
#pragma once
// The options of the lodexa-demo program.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "demo/demo_site.h"

namespace lodexa::demo {

// The usage text repeats this default and the ranges below as literals, so a change here must be
// made there too.
inline constexpr int kDefaultPort = 8357;
inline constexpr int kMaxCompanies = 200000;
// 600000 ms is ten minutes and 86400000 ms one day; the parser uses these as upper bounds.
inline constexpr int kMaxLatencyMs = 600000;
inline constexpr int kMaxOutageMs = 86400000;

struct CommandLine {
    // A loopback address by default.
    std::string host = "127.0.0.1";
    int port = kDefaultPort;
    // Designated initializers must follow SiteOptions' declaration order; fields not named keep
    // their defaults from SiteOptions.
    SiteOptions site{.companyCount = kDefaultCompanyCount,
                     .latency = std::chrono::milliseconds(0),
                     .keepRequestLog = false,
                     .outageLength = std::chrono::milliseconds(10000)};
    // Set by --help or -h; parsing still goes on through the other arguments.
    bool help = false;
};

// Option names listed here must match the ones ParseCommandLine accepts; a new valued option also
// needs its name in the parser's list of known options.
inline constexpr std::string_view kUsage =
    "usage: lodexa-demo [--port N] [--host ADDRESS] [--latency-ms N] [--companies N]\n"
    "                   [--log-requests] [--outage-after-pages N --outage-ms N] [--drop-every N]\n"
    "                   [--outage-status N] [--retry-after N] [--failing-company N] [--gzip]\n"
    "                   [--binary-every N] [--cycle-pages N]\n"
    "  --port N               port to listen on, 0 for any free one (default 8357)\n"
    "  --host ADDRESS         address to listen on (default 127.0.0.1)\n"
    "  --latency-ms N         delay added before every answer, 0 to 600000 (default 0)\n"
    "  --companies N          number of companies, 1 to 200000 (default 6000)\n"
    "  --log-requests         print one line per request received\n"
    "  --outage-after-pages N after N result pages, answer every request with HTTP 503\n"
    "                         for --outage-ms milliseconds, once (default 0: never)\n"
    "  --outage-ms N          how long that outage lasts, 0 to 86400000 (default 10000)\n"
    "  --outage-status N      the outage's HTTP status, 400 to 599 (default 503)\n"
    "  --retry-after N        a Retry-After of N seconds with each answer of the outage\n"
    "                         (default 0: none)\n"
    "  --failing-company N    the page of company N answers HTTP 500 every time\n"
    "  --gzip                 send every page gzip-compressed, though nobody asked\n"
    "  --binary-every N       answer every Nth request with binary bytes and HTTP 200\n"
    "  --cycle-pages N        result pages past N go round to page 1 for ever\n"
    "  --drop-every N         break off every Nth answer in the middle of its body\n"
    "                         (default 0: never)\n";

// Reads the arguments after the program name, each option as "--name value"
// or "--name=value". On a mistake it says what is wrong in `error`.
std::optional<CommandLine> ParseCommandLine(std::span<const std::string_view> arguments,
                                            std::string& error);

}  // namespace lodexa::demo
