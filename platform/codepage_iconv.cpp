#include <iconv.h>

#include <cstddef>
#include <memory>

#include "platform/codepage_tables.h"

namespace lodexa {
namespace {

class Iconv {
public:
    Iconv(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Iconv() {
        if (valid()) iconv_close(handle_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts `in` completely, or returns the number of output bytes as 0.
    std::size_t Convert(const char* in, std::size_t inSize, char* out, std::size_t outSize) {
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        char* inPos = const_cast<char*>(in);
        char* outPos = out;
        std::size_t outLeft = outSize;
        if (iconv(handle_, &inPos, &inSize, &outPos, &outLeft) == static_cast<std::size_t>(-1) ||
            inSize != 0) {
            return 0;
        }
        return outSize - outLeft;
    }

private:
    iconv_t handle_;
};

}  // namespace

std::unique_ptr<GbkTables> ReadGbkTables() {
    auto tables = std::make_unique<GbkTables>();
    tables->decode.fill(kNoGbkCharacter);
    tables->encode.fill(kNoGbkCharacter);
    // CP936 rather than GBK: iconv's GBK lacks what code page 936 defines (0x80 is the euro).
    Iconv decoder("UTF-16LE", "CP936");
    if (!decoder.valid()) return tables;

    auto decodeOne = [&](const char* bytes, std::size_t size, std::size_t index) {
        unsigned char out[4];
        if (decoder.Convert(bytes, size, reinterpret_cast<char*>(out), sizeof out) == 2) {
            tables->decode[index] = static_cast<char16_t>(out[0] | out[1] << 8);
        }
    };
    for (unsigned byte = 0; byte < 0x81; ++byte) {
        char in = static_cast<char>(byte);
        decodeOne(&in, 1, byte);
    }
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            decodeOne(in, 2, lead << 8 | trail);
        }
    }
    // Code page 936 maps one to one: the system's encoder gives each character
    // the code that decodes to it, and reading the decoding alone takes a
    // quarter of the time, which the window's first texts wait for. Were two
    // codes to decode alike, the lower would be kept.
    for (std::size_t code = tables->decode.size(); code-- > 0;) {
        const char16_t unit = tables->decode[code];
        if (unit != kNoGbkCharacter) tables->encode[unit] = static_cast<std::uint16_t>(code);
    }
    return tables;
}

}  // namespace lodexa
