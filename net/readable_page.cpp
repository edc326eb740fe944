/*
 * Turns an arrived download into text the harvest can read. A body marked or recognised as
 * compressed is inflated under the size bound, and an unknown encoding is refused. The result must
 * then pass the UTF-8 count. Any refusal clears the body and marks a Transient, unreadable
 * failure.
 */
#include "net/readable_page.h"

#include "net/body_limit.h"
#include "platform/inflate.h"

namespace lodexa {
namespace {

// The length of the UTF-8 sequence that starts `bytes`, 0 when none does.
std::size_t SequenceLength(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    // Needs a non-empty view. Continuation bytes, 0xC0, 0xC1 and leads above 0xF4 get no length
    // and count as broken.
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    if (length == 0 || bytes.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(bytes[i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

bool LooksGzipped(std::string_view body) {
    // These are the two gzip magic bytes, so a gzip body is unpacked even when no header announced
    // it.
    return body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0x1F &&
           static_cast<unsigned char>(body[1]) == 0x8B;
}

void Unreadable(PageDownload& download, Text why) {
    download.failure = DownloadFailure::Transient;
    download.unreadable = true;
    download.reason = std::move(why);
    download.body.clear();
}

}  // namespace

bool ReadsAsUtf8Text(std::string_view bytes) {
    std::size_t broken = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        // A zero byte, and each byte of a broken sequence, counts once and advances one byte.
        const std::size_t length = bytes[at] == '\0' ? 0 : SequenceLength(bytes.substr(at));
        if (length == 0) {
            ++broken;
            ++at;
        } else {
            at += length;
        }
    }
    // For example, 1000 bytes with 10 broken pass and with 11 broken fail. An empty body passes.
    return broken * 100 <= bytes.size();
}

void MakeReadable(PageDownload& download) {
    if (download.failure != DownloadFailure::None) return;
    const Text& encoding = download.contentEncoding;
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate" ||
        LooksGzipped(download.body)) {
        std::optional<ByteText> unpacked = Inflate(download.body, kMaxBodyBytes);
        if (!unpacked) return Unreadable(download, "a compressed body that cannot be unpacked");
        download.body = std::move(*unpacked);
    } else if (!encoding.empty() && encoding != "identity") {
        return Unreadable(download, "a body compressed as " + encoding);
    }
    if (!ReadsAsUtf8Text(download.body)) {
        Unreadable(download, "a body that is not the directory's text");
    }
}

}  // namespace lodexa
