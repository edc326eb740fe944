#pragma once
// A timer driven by its period, as the window's timers are: 0 stops it, a new
// positive period restarts it, and the period it already has changes nothing.

#include <QTimer>

namespace lodexa {

class PeriodTimer : public QTimer {
public:
    using QTimer::QTimer;

    void SetPeriod(int milliseconds) {
        if (milliseconds == period_) return;
        period_ = milliseconds;
        if (milliseconds <= 0) {
            stop();
        } else {
            start(milliseconds);
        }
    }
    int Period() const { return period_; }

    // Nothing to do for now: no ticks until Resume; the period stays.
    void Rest() { stop(); }
    void Resume() {
        if (period_ > 0 && !isActive()) start(period_);
    }

private:
    int period_ = 0;
};

}  // namespace lodexa
