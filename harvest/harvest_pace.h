#pragma once
// How fast the company walk goes: the rows it has visited, looked at about once
// a second, give its pace over the last minute the site answered.

#include <chrono>
#include <deque>
#include <optional>

namespace lodexa {

class HarvestPace {
public:
    using Clock = std::chrono::steady_clock;

    // The walk had visited `visited` rows at `now`.
    void Sample(Clock::time_point now, int visited);
    // The site answers nothing, since `since` when that is known, else since
    // the last sample: the time until the next sample is not counted, so that
    // the pace after an outage is the site's pace while it answers.
    void Hold(Clock::time_point now, std::optional<Clock::time_point> since = {});
    // Rows visited per minute over the last minute; none before a few seconds
    // have passed, which would give a figure of no meaning.
    std::optional<int> PerMinute() const;
    // The walk stopped: its next run starts a pace of its own.
    void Forget() {
        samples_.clear();
        heldSince_.reset();
    }

private:
    struct Reading {
        Clock::time_point time;
        int visited;
    };
    std::deque<Reading> samples_;
    std::optional<Clock::time_point> heldSince_;
};

}  // namespace lodexa
