// GoogleTest entry for tests that need a running application: widgets, timers,
// sockets and pending-event processing all live on this thread's event loop.

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
