#pragma once
// How fast the company walk goes: the rows it has visited, looked at about once
// a second, give its pace over the last minute.

#include <chrono>
#include <deque>
#include <optional>

namespace lodexa {

class HarvestPace {
public:
    using Clock = std::chrono::steady_clock;

    // The walk had visited `visited` rows at `now`.
    void Sample(Clock::time_point now, int visited);
    // Rows visited per minute over the last minute; none before a few seconds
    // have passed, which would give a figure of no meaning.
    std::optional<int> PerMinute() const;
    // The walk stopped: its next run starts a pace of its own.
    void Forget() { samples_.clear(); }

private:
    struct Reading {
        Clock::time_point time;
        int visited;
    };
    std::deque<Reading> samples_;
};

}  // namespace lodexa
