#include "net/url_parts.h"

#include "net/text_pieces.h"

namespace lodexa {
namespace {

bool IsHttps(std::string_view Url) {
    return AsciiLower(Url.substr(0, 5)) == "https";
}

// Bytes of the scheme marker that starts `Url`, 0 when none does.
int SchemeLength(std::string_view Url) {
    const Text start = AsciiLower(Url.substr(0, 8));
    if (start.starts_with("https://")) return 8;
    if (start.starts_with("http://")) return 7;
    return 0;
}

}  // namespace

Text UrlHost(std::string_view Url, bool keepPort) {
    Text address = AsciiLower(Url);
    if (!address.ends_with('/')) address += '/';
    std::string_view marker = "https://";
    if (!address.starts_with(marker)) {
        marker = "http://";
        if (!address.starts_with(marker)) address.insert(0, marker);
    }
    Text authority = TextBetween(address, marker, "/");
    if (!keepPort) authority = authority.substr(0, authority.find(':'));
    return authority;
}

int UrlPort(std::string_view Url) {
    const Text authority = UrlHost(Url, true);
    const std::size_t colon = authority.rfind(':');
    if (colon != Text::npos) return LeadingInteger(std::string_view(authority).substr(colon + 1));
    return IsHttps(Url) ? 443 : 80;
}

Text UrlPath(std::string_view Url) {
    // The host is looked for after the scheme: a host such as "h" or "tp" would
    // otherwise be found inside "http://".
    const int afterScheme = SchemeLength(Url) + 1;
    const int hostAt = TextFind(Url, UrlHost(Url, false), afterScheme, true);
    const int slashAt = TextFind(Url, "/", hostAt == -1 ? afterScheme : hostAt);
    if (slashAt == -1) return "/";
    return Text(Url.substr(static_cast<std::size_t>(slashAt - 1)));
}

}  // namespace lodexa
