#pragma once
// Storage passed from one page to the next. Every page needs buffers as large
// as the page; allocated afresh, they are zero-filled, and once freed the C
// library hands them back to the system, so that the next page faults them
// in again. A pool keeps a few for the next user.

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

namespace lodexa {

template <typename Buffer>
class BufferPool {
public:
    // At most `kept` buffers wait; one whose storage is larger than `largest`
    // is let go, so that a single huge page does not hold its memory for good.
    BufferPool(std::size_t kept, std::size_t largest) : kept_(kept), largest_(largest) {
        idle_.reserve(kept_);
    }

    // An empty buffer, with the storage of an earlier one when one waits.
    Buffer Take() {
        std::lock_guard lock(mutex_);
        if (idle_.empty()) return Buffer();
        Buffer buffer = std::move(idle_.back());
        idle_.pop_back();
        return buffer;
    }

    // Keeps the storage of `buffer` for a later Take; leaves `buffer` empty.
    void Give(Buffer& buffer) {
        Buffer given = std::move(buffer);
        buffer.clear();
        given.clear();
        if (given.capacity() > largest_) return;
        std::lock_guard lock(mutex_);
        if (idle_.size() < kept_) idle_.push_back(std::move(given));
    }

private:
    std::size_t kept_;
    std::size_t largest_;
    std::mutex mutex_;
    std::vector<Buffer> idle_;
};

}  // namespace lodexa
