#pragma once
// Holds the downloads of a page fetch until the test lets them through, so a
// test can act while a step waits for its page, without waiting for seconds.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "harvest/page_fetch.h"

namespace lodexa::testing {

class PageGate {
public:
    // `fetch`, held at the gate while it is shut.
    PageFetch Guarding(PageFetch fetch) {
        return [state = state_, fetch = std::move(fetch)](const Text& url) {
            {
                std::unique_lock lock(state->mutex);
                ++state->waiting;
                state->changed.notify_all();
                state->changed.wait(lock, [&] { return state->open; });
                --state->waiting;
            }
            return fetch(url);
        };
    }

    void Open() { Set(true); }
    void Shut() { Set(false); }
    // Downloads held at the gate now.
    int Waiting() const {
        std::lock_guard lock(state_->mutex);
        return state_->waiting;
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::condition_variable changed;
        bool open = false;
        int waiting = 0;
    };
    void Set(bool open) {
        std::lock_guard lock(state_->mutex);
        state_->open = open;
        state_->changed.notify_all();
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace lodexa::testing
