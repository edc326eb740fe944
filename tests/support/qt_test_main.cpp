// GoogleTest entry for tests that need a running application: widgets, timers,
// sockets and pending-event processing all live on this thread's event loop.

#include <gtest/gtest.h>
#include <QApplication>
#include <QtGlobal>

int main(int argc, char** argv) {
    // Offscreen unless told otherwise: CTest lists the cases by running the
    // program without the tests' environment, and there may be no display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
