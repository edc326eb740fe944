#include "net/banner_url.h"

#include "net/text_pieces.h"

namespace lodexa {
namespace {

constexpr std::string_view kScheme = "http://";

bool HasScheme(std::string_view Url) {
    return TextEqualsIgnoreCase(Url.substr(0, kScheme.size()), kScheme);
}

// The host with its port, as written.
std::string_view HostPart(std::string_view Url) {
    if (HasScheme(Url)) Url.remove_prefix(kScheme.size());
    return Url.substr(0, Url.find('/'));
}

}  // namespace

Text HostOfUrl(std::string_view Url) {
    const std::string_view host = HostPart(Url);
    return AsciiLower(host.substr(0, host.find(':')));
}

int PortOfUrl(std::string_view Url) {
    const std::string_view host = HostPart(Url);
    const std::size_t colon = host.find(':');
    return colon == std::string_view::npos ? 80 : LeadingInteger(host.substr(colon + 1));
}

Text PathOfUrl(std::string_view Url) {
    // The host is looked for after the scheme, where a host such as "h" or "tp"
    // cannot be mistaken for part of "http://".
    const int afterScheme = HasScheme(Url) ? static_cast<int>(kScheme.size()) + 1 : 1;
    const int hostAt = TextFind(Url, HostOfUrl(Url), afterScheme, true);
    const int slashAt = TextFind(Url, "/", hostAt == -1 ? afterScheme : hostAt);
    if (slashAt == -1) return "/";
    return Text(Url.substr(static_cast<std::size_t>(slashAt - 1)));
}

}  // namespace lodexa
