#pragma once
// A harvest session as the tests drive it: against the demo directory (or a
// site of the test's own), its questions answered in advance, on a clock the
// test moves.

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "core/harvest_lists.h"
#include "platform/codepage.h"
#include "session/harvest_session.h"
#include "tests/support/manual_clock.h"
#include "tests/support/scripted_dialogs.h"

namespace lodexa::testing {

inline SessionSetup SetupFor(const Text& directoryHost, const std::filesystem::path& journal = {}) {
    SessionSetup setup;
    setup.directoryHost = directoryHost;
    setup.journalPath = journal;
    return setup;
}

// Runs the event loop until `done` holds. `clock` moves on only while no step
// of `session` is under way, each time to its next alarm and at most a second
// on: a download takes no time on it, the walks' periods pass as they would,
// and retry pauses pass however long they are. Gives up after a minute of the
// wall's time; whether `done` holds.
template <typename Done>
bool RunSessionUntil(HarvestSession& session, ManualClock& clock, Done done) {
    QElapsedTimer wall;
    wall.start();
    while (!done() && wall.elapsed() < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (session.StepsUnderWay()) {
            // Let the walk's lane read its page.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } else {
            clock.Advance(clock.UntilNextAlarm(std::chrono::seconds(1)));
        }
    }
    return done();
}

// Lets the session run `turns` turns of the event loop, the clock moving on as
// RunSessionUntil moves it: long enough for whatever would still happen to happen.
inline void LetRun(HarvestSession& session, ManualClock& clock, int turns = 100) {
    int turn = 0;
    RunSessionUntil(session, clock, [&] { return ++turn > turns; });
}

// Presses "搜  索" and runs until the harvest has stopped by itself.
inline bool HarvestToTheEnd(HarvestSession& session, ManualClock& clock) {
    session.Search();
    return RunSessionUntil(session, clock, [&] { return !session.Running(); });
}

// One run of the program over the journal at `journal`: a session on a clock
// of its own, its journal opened as start-up opens it.
struct ProgramRun {
    ProgramRun(ScriptedDialogs& dialogs, const Text& host, const std::filesystem::path& journal)
        : session(clock, dialogs, SetupFor(host, journal)) {
        session.OpenJournal();
    }
    ManualClock clock;
    HarvestSession session;
};

inline Text StatusOf(HarvestSession& session, StatusPart part) {
    return session.Status().StatusText(part);
}

}  // namespace lodexa::testing
