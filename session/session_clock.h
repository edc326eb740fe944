#pragma once
// The time a harvest session goes by: its retry pauses, its progress and its
// pace. The program runs on the steady clock; tests move a clock by hand.

#include <chrono>
#include <functional>
#include <memory>

namespace lodexa {

class SessionClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // Rings once, unless it is destroyed first.
    class Alarm {
    public:
        virtual ~Alarm() = default;
    };

    virtual ~SessionClock() = default;
    virtual TimePoint Now() const = 0;
    // `ring` runs on the calling thread once the clock has reached `when`.
    virtual std::unique_ptr<Alarm> SetAlarm(TimePoint when, std::function<void()> ring) = 0;
};

// The machine's steady clock; alarms ring through the thread's event loop.
class SteadyClock final : public SessionClock {
public:
    TimePoint Now() const override;
    std::unique_ptr<Alarm> SetAlarm(TimePoint when, std::function<void()> ring) override;
};

}  // namespace lodexa
