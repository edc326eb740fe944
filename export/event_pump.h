#pragma once
// Lets the window run from inside a long export, so the harvest timers keep
// ticking and the window keeps painting. Processing pending events costs a
// few microseconds even when nothing is pending: after each of the 700,000
// cells of a long list that would double the export's time, so events are
// processed at the first call and then once a millisecond has passed.

#include <chrono>

namespace lodexa {

class EventPump {
public:
    // Called after every cell (and row) an export copies or writes.
    void Pump();

private:
    std::chrono::steady_clock::time_point next_{};
};

}  // namespace lodexa
