#include "app/step_walker.h"

#include <QTimer>

namespace lodexa {

StepWalker::StepWalker(QTimer* timer, std::function<void()> step, std::function<void()> onIdle,
                       QObject* parent)
    : QObject(parent), timer_(timer), step_(std::move(step)), onIdle_(std::move(onIdle)) {
    worker_.setMaxThreadCount(1);
    // The worker keeps its thread, and with it the connection it keeps open.
    worker_.setExpiryTimeout(-1);
    connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
}

// Waits for a step still reading; closing the window abandons downloads first.
StepWalker::~StepWalker() {
    worker_.waitForDone();
}

void StepWalker::Tick() {
    if (busy_) {
        tickDue_ = true;
        return;
    }
    if (PauseLeft()) return;
    step_();
}

void StepWalker::Run(std::function<std::function<void()>()> read) {
    busy_ = true;
    worker_.start([this, read = std::move(read)] {
        std::function<void()> apply = read();
        // Dropped by Qt if the walker is gone by then: nothing applies after the window closes.
        QMetaObject::invokeMethod(
            this,
            [this, apply = std::move(apply)] {
                apply();
                busy_ = false;
                if (onIdle_) onIdle_();
                if (std::exchange(tickDue_, false) && timer_->isActive()) Tick();
            },
            Qt::QueuedConnection);
    });
}

void StepWalker::Pause(std::chrono::milliseconds pause) {
    resumeAt_ = std::chrono::steady_clock::now() + pause;
}

std::optional<std::chrono::milliseconds> StepWalker::PauseLeft() const {
    if (!resumeAt_) return std::nullopt;
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*resumeAt_ - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    return left;
}

}  // namespace lodexa
