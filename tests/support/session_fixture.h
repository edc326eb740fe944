#pragma once
// A harvest session as the tests drive it: against the demo directory (or a
// site of the test's own), its questions answered in advance, on a clock the
// test moves.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <filesystem>
#include <memory>

#include "core/harvest_lists.h"
#include "platform/codepage.h"
#include "session/harvest_session.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_dialogs.h"

namespace lodexa::testing {

// Pauses of a second doubling up to a minute, as the program's.
inline RetryPlan TestRetries() {
    return {.firstPause = std::chrono::seconds(1),
            .tries = 6,
            .longestPause = std::chrono::seconds(60)};
}

inline SessionSetup SetupFor(const Text& directoryHost, const std::filesystem::path& journal = {}) {
    SessionSetup setup;
    setup.directoryHost = directoryHost;
    setup.retryPlan = TestRetries();
    setup.journalPath = journal;
    return setup;
}

// Runs the event loop until `done` holds, moving `clock` on by a second at
// each turn, so that retry pauses pass however long they are. Gives up after
// a minute of the wall's time; whether `done` holds.
template <typename Done>
bool RunSessionUntil(ManualClock& clock, Done done) {
    QElapsedTimer wall;
    wall.start();
    while (!done() && wall.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        clock.Advance(std::chrono::seconds(1));
    }
    return done();
}

// Lets the session run `turns` turns of the event loop, the clock a second on
// at each: long enough for whatever would still happen to happen.
inline void LetRun(ManualClock& clock, int turns = 100) {
    for (int turn = 0; turn < turns; ++turn) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        clock.Advance(std::chrono::seconds(1));
    }
}

// Presses "搜  索" and runs until the harvest has stopped by itself.
inline bool HarvestToTheEnd(HarvestSession& session, ManualClock& clock) {
    session.Search();
    return RunSessionUntil(clock, [&] { return !session.Running(); });
}

inline Text StatusOf(HarvestSession& session, StatusPart part) {
    return session.Status().StatusText(part);
}

}  // namespace lodexa::testing
