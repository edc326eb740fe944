#pragma once
// Lets the application's event loop run while a test waits for what the window
// does on its own: steps applying, rows reaching the views, timers ticking.

#include <QCoreApplication>
#include <QElapsedTimer>

namespace lodexa::testing {

// Runs the event loop until `done` holds or `limitMs` have passed; whether it holds.
template <typename Done>
bool RunUntil(Done done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace lodexa::testing
