#include "session/step_walker.h"

namespace lodexa {

StepWalker::StepWalker(SessionClock& clock, std::function<void()> step,
                       std::function<void()> onApplied)
    : clock_(clock), step_(std::move(step)), onApplied_(std::move(onApplied)) {
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { Tick(); });
}

void StepWalker::SetPeriod(int milliseconds) {
    if (milliseconds == period_) return;
    period_ = std::max(milliseconds, 0);
    resting_ = false;
    timer_.stop();
    Arm();
}

void StepWalker::Rest() {
    resting_ = true;
    Arm();
}

void StepWalker::Resume() {
    if (!resting_) return;
    resting_ = false;
    Arm();
}

void StepWalker::Arm() {
    const bool ticking = period_ > 0 && !resting_ && !busy_ && !resumeAt_;
    if (!ticking) {
        timer_.stop();
    } else if (!timer_.isActive()) {
        timer_.start(period_);
    }
}

void StepWalker::Tick() {
    if (busy_ || resumeAt_) return;
    step_();
}

void StepWalker::Run(std::function<std::function<void()>()> read) {
    busy_ = true;
    Arm();
    lane_.RunThenApply(std::move(read), [this](std::function<void()> apply) {
        apply();
        busy_ = false;
        if (onApplied_) onApplied_();
        if (busy_) return;
        Arm();
        // The tick that came due while the step was under way.
        if (timer_.isActive()) Tick();
    });
}

void StepWalker::Pause(std::chrono::milliseconds pause) {
    resumeAt_ = clock_.Now() + pause;
    Arm();
    alarm_ = clock_.SetAlarm(*resumeAt_, [this] {
        resumeAt_.reset();
        Arm();
        if (timer_.isActive()) Tick();
    });
}

void StepWalker::EndPause() {
    alarm_.reset();
    resumeAt_.reset();
    Arm();
}

void StepWalker::End() {
    SetPeriod(0);
    EndPause();
    lane_.Cancel();
    busy_ = false;
}

std::optional<std::chrono::milliseconds> StepWalker::PauseLeft() const {
    if (!resumeAt_) return std::nullopt;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*resumeAt_ - clock_.Now());
    if (left.count() <= 0) return std::nullopt;
    return left;
}

}  // namespace lodexa
