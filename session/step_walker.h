#pragma once
// Runs a walk one step at a time without the window waiting for the network:
// a step begins on the window's thread, reads its page (download, re-encoding,
// matching) on the walk's lane and applies back on the window's thread.
//
// The walk's period is a floor on the session's clock: a step starts at most
// once a period, measured from the start of the one before; a step that took
// longer than the period is followed at once when it has applied, as a
// coalesced timer message would. 0 stops the walk, a new positive period
// restarts it, and the period it already has changes nothing. A walk may rest
// while it has nothing to do, until it is told to resume, and may pause until
// a moment on the clock.

#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

#include "platform/work_lane.h"
#include "session/session_clock.h"

namespace lodexa {

class StepWalker {
public:
    // Each tick that finds the walk idle runs `step`, which starts a step with
    // Run or finds nothing to do. `onApplied` runs each time a step has applied.
    StepWalker(SessionClock& clock, std::function<void()> step, std::function<void()> onApplied);
    StepWalker(const StepWalker&) = delete;
    StepWalker& operator=(const StepWalker&) = delete;

    void SetPeriod(int milliseconds);
    int Period() const { return period_; }
    // True while the period asks for steps, resting and pauses included.
    bool Running() const { return period_ > 0; }

    // Nothing to do for now: no ticks until Resume; the period stays.
    void Rest();
    void Resume();

    // True from the start of a step until it has applied.
    bool Busy() const { return busy_; }
    // When the step under way started; none when no step is.
    std::optional<SessionClock::TimePoint> BusySince() const { return busySince_; }

    // Runs `read` on the lane, then the function it returns on the window's
    // thread. Called by the step only.
    void Run(std::function<std::function<void()>()> read);

    // No step starts before `until` on the clock.
    void PauseUntil(SessionClock::TimePoint until);
    void EndPause();

    // Asks for a step as a tick does.
    void Tick();

    // The walk ends for good: no more ticks, and the step under way ends at
    // once, its download abandoned and nothing of it applied.
    void End();

private:
    // Sets up the next tick as the walk's state asks: at once, on the
    // clock's alarm, or none.
    void Arm();
    // When the next tick is due.
    SessionClock::TimePoint Due() const;

    SessionClock& clock_;
    std::function<void()> step_;
    std::function<void()> onApplied_;
    // A tick due now comes on the next turn of the event loop.
    QTimer soon_;
    int period_ = 0;
    bool resting_ = false;
    bool busy_ = false;
    std::optional<SessionClock::TimePoint> lastTick_;
    std::optional<SessionClock::TimePoint> busySince_;
    std::optional<SessionClock::TimePoint> resumeAt_;
    std::unique_ptr<SessionClock::Alarm> alarm_;
    // Last: it waits for the step under way before anything above goes.
    WorkLane lane_;
};

}  // namespace lodexa
