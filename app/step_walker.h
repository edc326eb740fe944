#pragma once
// Runs a walk one step at a time without the window waiting for the network:
// a step begins on the window's thread, reads its page (download, re-encoding,
// matching) on the walk's worker thread and applies back on the window's
// thread. The walk's timer asks for steps. A tick that comes due while a step
// is under way is kept, once, and starts the next step as soon as that step
// has applied, as a coalesced timer message would. A walk may pause before it
// tries a page again; the ticks meanwhile start nothing.

#include <QObject>
#include <QThreadPool>
#include <chrono>
#include <functional>
#include <optional>

class QTimer;

namespace lodexa {

class StepWalker : public QObject {
public:
    // Each tick of `timer` that finds the walk idle runs `step`, which starts a
    // step with Run or finds nothing to do. `onIdle` runs on the window's
    // thread each time a step has applied.
    StepWalker(QTimer* timer, std::function<void()> step, std::function<void()> onIdle,
               QObject* parent);
    ~StepWalker() override;

    // True from the start of a step until it has applied.
    bool Busy() const { return busy_; }

    // Runs `read` on the worker thread, then the function it returns on the
    // window's thread. Called by `step` only.
    void Run(std::function<std::function<void()>()> read);

    // No step starts before `pause` has passed.
    void Pause(std::chrono::milliseconds pause);
    void EndPause() { resumeAt_.reset(); }
    // The time left of a pause; none when the walk does not pause.
    std::optional<std::chrono::milliseconds> PauseLeft() const;

    // Asks for a step as a tick of the timer does.
    void Tick();

private:
    QTimer* timer_;
    std::function<void()> step_;
    std::function<void()> onIdle_;
    QThreadPool worker_;
    bool busy_ = false;
    bool tickDue_ = false;
    std::optional<std::chrono::steady_clock::time_point> resumeAt_;
};

}  // namespace lodexa
