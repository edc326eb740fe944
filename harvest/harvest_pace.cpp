/*
 * Keeps a rolling deque of (time, rows visited) readings and derives a rows-per-minute figure from
 * the oldest and newest. Hold marks a silent stretch. The next Sample moves every stored reading
 * forward by that stretch, so the gap never lowers the pace.
 */
#include "harvest/harvest_pace.h"

#include <cmath>

namespace lodexa {
namespace {

// The trim keeps the second-oldest reading under a minute old, so the span can run slightly past
// sixty seconds.
constexpr std::chrono::seconds kWindow(60);
constexpr std::chrono::seconds kShortest(5);

}  // namespace

void HarvestPace::Sample(Clock::time_point now, int visited) {
    if (heldSince_) {
        const Clock::duration held = now - *heldSince_;
        for (Reading& reading : samples_)
            reading.time += held;
        heldSince_.reset();
    }
    samples_.push_back({now, visited});
    // At least two readings always stay, however old, so a rate survives a long gap between
    // samples.
    while (samples_.size() > 2 && now - samples_[1].time >= kWindow)
        samples_.pop_front();
}

void HarvestPace::Hold(Clock::time_point now, std::optional<Clock::time_point> since) {
    if (heldSince_) return;
    // Samples taken after the site went silent counted nothing it did.
    if (since) {
        while (samples_.size() > 1 && samples_.back().time > *since)
            samples_.pop_back();
    }
    heldSince_ = since ? *since : samples_.empty() ? now : samples_.back().time;
}

std::optional<int> HarvestPace::PerMinute() const {
    if (samples_.size() < 2) return std::nullopt;
    const Reading& first = samples_.front();
    const Reading& last = samples_.back();
    const std::chrono::duration<double> span = last.time - first.time;
    // No figure comes until the first and last readings lie at least five seconds apart.
    if (span < kShortest) return std::nullopt;
    // For example, 50 rows over 20 seconds give 50 * 60 / 20 = 150 rows a minute.
    return static_cast<int>(std::lround((last.visited - first.visited) * 60.0 / span.count()));
}

}  // namespace lodexa
