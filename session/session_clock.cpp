/*
 * Implements the steady clock: each alarm is a single-shot precise QTimer started on the calling
 * thread, so it rings through that thread's event loop.
 */
#include "session/session_clock.h"

#include <QTimer>

namespace lodexa {
namespace {

class TimerAlarm final : public SessionClock::Alarm {
public:
    TimerAlarm(std::chrono::milliseconds after, std::function<void()> ring)
        : timer_(new QTimer), state_(std::make_shared<State>()) {
        timer_->setSingleShot(true);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, timer_,
                         [state = state_, ring = std::move(ring)] {
                             // The shared flag tells the destructor whether it runs from inside
                             // `ring`; the lambda holds its own share, so the flag outlives the
                             // alarm.
                             state->ringing = true;
                             ring();
                             state->ringing = false;
                         });
        timer_->start(after);
    }
    // An alarm given up while it rings leaves its timer to end the ringing.
    ~TimerAlarm() override {
        // Deleting a QTimer inside its own timeout would destroy the sender mid-signal, so
        // deleteLater lets the ringing finish first.
        if (state_->ringing) {
            timer_->deleteLater();
        } else {
            delete timer_;
        }
    }
    TimerAlarm(const TimerAlarm&) = delete;
    TimerAlarm& operator=(const TimerAlarm&) = delete;

private:
    struct State {
        bool ringing = false;
    };
    QTimer* timer_;
    std::shared_ptr<State> state_;
};

}  // namespace

SessionClock::TimePoint SteadyClock::Now() const {
    return std::chrono::steady_clock::now();
}

std::unique_ptr<SessionClock::Alarm> SteadyClock::SetAlarm(TimePoint when,
                                                           std::function<void()> ring) {
    // Rounding up keeps the alarm from ringing before `when`: 2.3 ms left gives 3 ms, and a past
    // time gives 0 ms.
    const auto after = std::chrono::ceil<std::chrono::milliseconds>(when - Now());
    return std::make_unique<TimerAlarm>(std::max(after, std::chrono::milliseconds(0)),
                                        std::move(ring));
}

}  // namespace lodexa
