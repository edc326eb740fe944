/*
 * Turns the demo's arguments into a CommandLine: flags set booleans, and valued options are
 * checked by name, given a value from "=" or from the next argument, and parsed into the site
 * options within fixed ranges. The first mistake stops parsing with a message in error; otherwise
 * a repeated option overwrites its earlier value.
 */
#include "demo/command_line.h"

#include <charconv>
#include <climits>

namespace lodexa::demo {
namespace {

std::optional<int> NumberIn(std::string_view text, int low, int high) {
    int value = 0;
    // from_chars rejects empty text, a leading plus sign, leading spaces and overflow; the end
    // check rejects trailing characters, so "80x" fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<CommandLine> ParseCommandLine(std::span<const std::string_view> arguments,
                                            std::string& error) {
    CommandLine line;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view name = arguments[i];
        std::optional<std::string_view> value;
        // Only a "--" option is split at "="; a flag such as --gzip=1 keeps its value unread.
        if (const auto equals = name.find('='); name.starts_with("--") && equals != name.npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        // Flags are checked before the valued options, so they never consume the next argument.
        if (name == "--help" || name == "-h") {
            line.help = true;
            continue;
        }
        if (name == "--log-requests") {
            line.site.printRequests = true;
            continue;
        }
        if (name == "--gzip") {
            line.site.gzipUnasked = true;
            continue;
        }
        if (name != "--port" && name != "--host" && name != "--latency-ms" &&
            name != "--companies" && name != "--outage-after-pages" && name != "--outage-ms" &&
            name != "--drop-every" && name != "--outage-status" && name != "--retry-after" &&
            name != "--failing-company" && name != "--binary-every" && name != "--cycle-pages") {
            // An unknown option is reported as typed, with any "=value" still attached.
            error = "unknown option " + std::string(arguments[i]);
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 == arguments.size()) {
                error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken as the value even when it starts with "--"; "--port
            // --gzip" then fails as a bad value for --port.
            value = arguments[++i];
        }
        std::optional<int> number;
        if (name == "--host") {
            // "--host=" arrives here with an empty value.
            if (value->empty()) {
                error = "--host needs an address";
                return std::nullopt;
            }
            line.host = std::string(*value);
            continue;
        }
        // A number out of range falls through every other branch, whose names cannot match, to the
        // error: --port 70000 gives "bad value for --port: 70000".
        if (name == "--port" && (number = NumberIn(*value, 0, 65535))) {
            line.port = *number;
        } else if (name == "--latency-ms" && (number = NumberIn(*value, 0, kMaxLatencyMs))) {
            line.site.latency = std::chrono::milliseconds(*number);
        } else if (name == "--companies" && (number = NumberIn(*value, 1, kMaxCompanies))) {
            line.site.companyCount = *number;
        } else if (name == "--outage-after-pages" && (number = NumberIn(*value, 0, INT_MAX))) {
            line.site.outageAfterPages = *number;
        } else if (name == "--outage-ms" && (number = NumberIn(*value, 0, kMaxOutageMs))) {
            line.site.outageLength = std::chrono::milliseconds(*number);
        } else if (name == "--outage-status" && (number = NumberIn(*value, 400, 599))) {
            line.site.outageStatus = *number;
        } else if (name == "--retry-after" && (number = NumberIn(*value, 0, 86400))) {
            line.site.outageRetryAfter = std::chrono::seconds(*number);
        } else if (name == "--failing-company" && (number = NumberIn(*value, 0, kMaxCompanies))) {
            line.site.failingCompany = *number;
        } else if (name == "--binary-every" && (number = NumberIn(*value, 0, INT_MAX))) {
            line.site.binaryEvery = *number;
        } else if (name == "--cycle-pages" && (number = NumberIn(*value, 0, INT_MAX))) {
            line.site.cyclePages = *number;
        } else if (name == "--drop-every" && (number = NumberIn(*value, 0, INT_MAX))) {
            line.site.dropEvery = *number;
        } else {
            error = "bad value for " + std::string(name) + ": " + std::string(*value);
            return std::nullopt;
        }
    }
    return line;
}

}  // namespace lodexa::demo
