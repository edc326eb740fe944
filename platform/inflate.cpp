#include "platform/inflate.h"

#include <zlib.h>

#include <array>

namespace lodexa {
namespace {

// Unpacks with `windowBits` as zlib takes it: 15 + 32 reads a gzip or zlib
// header, -15 a bare deflate stream.
std::optional<ByteText> Unpack(std::string_view compressed, int windowBits, std::size_t limit) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return std::nullopt;
    // zlib reads through a pointer to non-const bytes but never writes them.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    ByteText unpacked;
    std::array<char, 64 * 1024> chunk;
    int code = Z_OK;
    while (code == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
        stream.avail_out = static_cast<uInt>(chunk.size());
        code = inflate(&stream, Z_NO_FLUSH);
        unpacked.append(chunk.data(), chunk.size() - stream.avail_out);
        if (unpacked.size() > limit) code = Z_MEM_ERROR;
        if (code == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) code = Z_BUF_ERROR;
    }
    inflateEnd(&stream);
    if (code != Z_STREAM_END) return std::nullopt;
    return unpacked;
}

}  // namespace

std::optional<ByteText> Inflate(std::string_view compressed, std::size_t limit) {
    if (compressed.size() > UINT32_MAX) return std::nullopt;
    if (auto unpacked = Unpack(compressed, 15 + 32, limit)) return unpacked;
    return Unpack(compressed, -15, limit);
}

}  // namespace lodexa
