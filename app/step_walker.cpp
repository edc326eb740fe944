#include "app/step_walker.h"

namespace lodexa {

StepWalker::StepWalker(PageFetch fetch, std::function<void()> onIdle, QObject* parent)
    : QObject(parent), fetch_(std::move(fetch)), onIdle_(std::move(onIdle)) {
    worker_.setMaxThreadCount(1);
}

// Waits for a download still under way; closing the window abandons them first.
StepWalker::~StepWalker() {
    worker_.waitForDone();
}

void StepWalker::Step(const std::function<Text()>& begin,
                      std::function<void(const ByteText&)> finish) {
    if (busy_) return;
    busy_ = true;
    Text url = begin();
    worker_.start([this, url = std::move(url), finish = std::move(finish)]() mutable {
        ByteText body = fetch_(url);
        // Dropped by Qt if the walker is gone by then: nothing applies after the window closes.
        QMetaObject::invokeMethod(
            this,
            [this, body = std::move(body), finish = std::move(finish)] {
                finish(body);
                busy_ = false;
                if (onIdle_) onIdle_();
            },
            Qt::QueuedConnection);
    });
}

}  // namespace lodexa
