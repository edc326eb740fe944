/*
 * Every state change re-runs Arm, which keeps at most one tick pending: the zero-interval timer, a
 * clock alarm at Due, or none. Run marks the walk busy, reads on the lane and applies on the
 * window's thread. After applying, it lets onApplied start a step or catches up a missed tick.
 */
#include "session/step_walker.h"

namespace lodexa {

StepWalker::StepWalker(SessionClock& clock, std::function<void()> step,
                       std::function<void()> onApplied)
    : clock_(clock), step_(std::move(step)), onApplied_(std::move(onApplied)) {
    soon_.setSingleShot(true);
    soon_.setInterval(0);
    QObject::connect(&soon_, &QTimer::timeout, &soon_, [this] { Tick(); });
}

void StepWalker::SetPeriod(int milliseconds) {
    // Returning early leaves the resting flag and the pending tick alone, so repeating the same
    // period does not wake a resting walk.
    if (milliseconds == period_) return;
    period_ = std::max(milliseconds, 0);
    resting_ = false;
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

SessionClock::TimePoint StepWalker::Due() const {
    SessionClock::TimePoint due = clock_.Now();
    // With a 500 ms period, the last tick at 10.0 s and now at 10.2 s, the tick is due at 10.5 s;
    // a pause until 11 s moves it to 11 s.
    if (lastTick_) due = std::max(due, *lastTick_ + std::chrono::milliseconds(period_));
    if (resumeAt_) due = std::max(due, *resumeAt_);
    return due;
}

void StepWalker::Arm() {
    alarm_.reset();
    soon_.stop();
    if (period_ <= 0 || resting_ || busy_) return;
    const SessionClock::TimePoint due = Due();
    if (due <= clock_.Now()) {
        soon_.start();
    } else {
        alarm_ = clock_.SetAlarm(due, [this] { Tick(); });
    }
}

void StepWalker::Tick() {
    if (busy_) return;
    // A direct Tick during a pause does nothing.
    if (resumeAt_ && clock_.Now() < *resumeAt_) return;
    resumeAt_.reset();
    lastTick_ = clock_.Now();
    step_();
    // A tick that started nothing comes again a period on, unless the walk
    // rests or pauses.
    if (!busy_) Arm();
}

void StepWalker::Run(std::function<std::function<void()>()> read) {
    busy_ = true;
    busySince_ = clock_.Now();
    // With busy_ set, Arm only drops the pending tick.
    Arm();
    lane_.RunThenApply(std::move(read), [this](std::function<void()> apply) {
        apply();
        busy_ = false;
        busySince_.reset();
        if (onApplied_) onApplied_();
        // onApplied may already have started the next step through Tick.
        if (busy_) return;
        // The tick that came due while the step was under way.
        if (period_ > 0 && !resting_ && Due() <= clock_.Now()) return Tick();
        Arm();
    });
}

void StepWalker::PauseUntil(SessionClock::TimePoint until) {
    resumeAt_ = until;
    Arm();
}

void StepWalker::EndPause() {
    if (!resumeAt_) return;
    resumeAt_.reset();
    Arm();
}

void StepWalker::End() {
    SetPeriod(0);
    EndPause();
    lane_.Cancel();
    // The walk clears busy_ itself because the cancelled step never applies.
    busy_ = false;
    busySince_.reset();
}

}  // namespace lodexa
