/*
 * Escapes text for two places in the demo's pages: HTML content or attribute values, and query
 * values. SearchLink joins query escaping to an address that is already HTML-escaped, so it can go
 * straight into an href.
 */
#include "demo/html.h"

namespace lodexa::demo {

std::string HtmlEscape(std::string_view text) {
    std::string out;
    // Only a lower bound, since each escaped character grows by three to five bytes.
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string QueryEscape(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : value) {
        // Unsigned, so bytes of multi-byte UTF-8 text index kHex only from 0 to 15; for example
        // 0xE5 becomes "%E5" and a space becomes "%20".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                           (byte >= '0' && byte <= '9') || c == '-' || c == '_' || c == '.' ||
                           c == '~';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
    }
    return out;
}

std::string SearchLink(std::string_view keyword, long long page) {
    // The separators are written as &amp; because the result goes into an href, and QueryEscape's
    // output holds nothing that needs HTML escaping.
    return "/search/index.php?_d=company&amp;_a=company_s_search&amp;f=search&amp;terms=" +
           QueryEscape(keyword) + "&amp;p=" + std::to_string(page);
}

}  // namespace lodexa::demo
