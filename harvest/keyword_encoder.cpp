#include "harvest/keyword_encoder.h"

#include "platform/codepage.h"

namespace lodexa {
namespace {

// The 32 ASCII punctuation characters, then CR, LF and TAB.
constexpr std::string_view kEscaped = "`~!@#$%^&*()-_=+[{]};:'\\|,<.>/?\"\r\n\t";

void AppendEscape(Text& out, unsigned char byte) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    out.push_back('%');
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
}

}  // namespace

Text KeywordEncoder(std::string_view keyword) {
    Text out;
    std::size_t at = 0;
    while (at < keyword.size()) {
        auto byte = static_cast<unsigned char>(keyword[at]);
        // Here any byte of 0x80 or above takes the next byte along, whatever follows.
        if (byte >= 0x80) {
            std::string_view piece = keyword.substr(at, 2);
            for (char utf8 : ToText(Utf8FromGbk(piece))) {
                AppendEscape(out, static_cast<unsigned char>(utf8));
            }
            at += 2;
        } else if (kEscaped.find(keyword[at]) != std::string_view::npos) {
            AppendEscape(out, byte);
            ++at;
        } else {
            out.push_back(keyword[at]);
            ++at;
        }
    }
    return out;
}

}  // namespace lodexa
