#include "net/page_body.h"

#include "core/buffer_pool.h"

namespace lodexa {
namespace {

// The two walks have a download each in flight; a few more bodies wait for
// pages read elsewhere. A page above 8 MiB gives its storage back.
BufferPool<ByteText>& Bodies() {
    static BufferPool<ByteText> bodies(4, 8 << 20);
    return bodies;
}

}  // namespace

ByteText NewPageBody() {
    return Bodies().Take();
}

void ReleasePageBody(ByteText& body) {
    Bodies().Give(body);
}

}  // namespace lodexa
