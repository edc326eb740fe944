#pragma once
// A session clock that a test moves by hand: alarms ring inside Advance, in
// the order they come due, and never on their own.

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

#include "session/session_clock.h"

namespace lodexa::testing {

class ManualClock final : public SessionClock {
public:
    TimePoint Now() const override { return now_; }

    std::unique_ptr<Alarm> SetAlarm(TimePoint when, std::function<void()> ring) override {
        const int id = nextId_++;
        alarms_.emplace(id, Pending{when, std::move(ring)});
        return std::make_unique<Handle>(*this, id);
    }

    // Moves the clock on by `by`, ringing each alarm as its time comes.
    void Advance(std::chrono::milliseconds by) {
        const TimePoint until = now_ + by;
        while (true) {
            auto due = std::min_element(alarms_.begin(), alarms_.end(), [](auto& a, auto& b) {
                return a.second.when < b.second.when;
            });
            if (due == alarms_.end() || due->second.when > until) break;
            now_ = std::max(now_, due->second.when);
            std::function<void()> ring = std::move(due->second.ring);
            alarms_.erase(due);
            ring();
        }
        now_ = until;
    }

    // Alarms set and not yet rung or given up.
    std::size_t PendingAlarms() const { return alarms_.size(); }

    // How far the clock is from its next alarm, at most `most`.
    std::chrono::milliseconds UntilNextAlarm(std::chrono::milliseconds most) const {
        std::chrono::milliseconds until = most;
        for (const auto& [id, pending] : alarms_) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(pending.when - now_);
            until = std::min(until, std::max(left, std::chrono::milliseconds(0)));
        }
        return until;
    }

private:
    struct Pending {
        TimePoint when;
        std::function<void()> ring;
    };
    class Handle final : public Alarm {
    public:
        Handle(ManualClock& clock, int id) : clock_(clock), id_(id) {}
        ~Handle() override { clock_.alarms_.erase(id_); }

    private:
        ManualClock& clock_;
        int id_;
    };

    TimePoint now_{std::chrono::hours(1)};
    int nextId_ = 0;
    std::map<int, Pending> alarms_;
};

}  // namespace lodexa::testing
