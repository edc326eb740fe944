#include "platform/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace lodexa {
namespace {

// One converter per direction and thread: iconv_open is costly and a
// descriptor carries state, so it is never shared between threads.
class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle() {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        return handle_;
    }

private:
    iconv_t handle_;
};

// CP936 rather than GBK: iconv's GBK lacks what code page 936 defines (0x80 is the euro).
Converter& DecoderFor(CodePage page) {
    thread_local Converter gbk("UTF-16LE", "CP936");
    thread_local Converter utf8("UTF-16LE", "UTF-8");
    return page == CodePage::Gbk ? gbk : utf8;
}

Converter& EncoderFor(CodePage page) {
    thread_local Converter gbk("CP936", "UTF-16LE");
    thread_local Converter utf8("UTF-8", "UTF-16LE");
    return page == CodePage::Gbk ? gbk : utf8;
}

// Runs iconv over the whole input; `onInvalid` writes the replacement and
// returns how many input bytes to skip.
template <typename OnInvalid>
std::string Convert(Converter& converter, std::string_view input, std::size_t outputHint,
                    OnInvalid onInvalid) {
    std::string out;
    if (!converter.valid() || input.empty()) return out;
    iconv_t handle = converter.handle();
    out.resize(outputHint + 16);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    std::size_t used = 0;
    while (inLeft > 0) {
        char* dest = out.data() + used;
        std::size_t destLeft = out.size() - used;
        std::size_t rc = iconv(handle, &in, &inLeft, &dest, &destLeft);
        used = out.size() - destLeft;
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ or EINVAL (truncated at the end): replace and go on.
        std::size_t skip = std::min(inLeft, onInvalid(out, used, std::string_view(in, inLeft)));
        in += skip;
        inLeft -= skip;
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(used);
    return out;
}

void Append(std::string& out, std::size_t& used, std::string_view bytes) {
    if (out.size() < used + bytes.size()) out.resize((used + bytes.size()) * 2);
    std::memcpy(out.data() + used, bytes.data(), bytes.size());
    used += bytes.size();
}

}  // namespace

std::u16string ToUtf16(std::string_view bytes, CodePage from) {
    std::string raw = Convert(DecoderFor(from), bytes, bytes.size() * 2,
                              [from](std::string& out, std::size_t& used, std::string_view rest) {
                                  Append(out, used, std::string_view("\xFD\xFF", 2));
                                  // A GBK lead byte takes its second byte with it.
                                  bool pair = from == CodePage::Gbk && rest.size() >= 2 &&
                                              static_cast<unsigned char>(rest[0]) >= 0x81 &&
                                              static_cast<unsigned char>(rest[1]) >= 0x40;
                                  return pair ? std::size_t{2} : std::size_t{1};
                              });
    std::u16string units(raw.size() / 2, u'\0');
    std::memcpy(units.data(), raw.data(), units.size() * 2);
    return units;
}

std::string FromUtf16(std::u16string_view units, CodePage to) {
    std::string_view raw(reinterpret_cast<const char*>(units.data()), units.size() * 2);
    return Convert(EncoderFor(to), raw, units.size() * 2,
                   [](std::string& out, std::size_t& used, std::string_view rest) {
                       Append(out, used, "?");
                       if (rest.size() < 4) return std::size_t{2};
                       char16_t first;
                       char16_t second;
                       std::memcpy(&first, rest.data(), 2);
                       std::memcpy(&second, rest.data() + 2, 2);
                       bool pair = first >= 0xD800 && first <= 0xDBFF && second >= 0xDC00 &&
                                   second <= 0xDFFF;
                       return pair ? std::size_t{4} : std::size_t{2};
                   });
}

}  // namespace lodexa
