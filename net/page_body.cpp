#include "net/page_body.h"

#include "core/buffer_pool.h"

namespace lodexa {
namespace {

// The two walks have a download each in flight: one body each waits for the
// next page. A page above 8 MiB gives its storage back.
BufferPool<ByteText>& Bodies() {
    static BufferPool<ByteText> bodies(2, 8 << 20);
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
