// GoogleTest entry for tests of what runs without a window: timers, sockets
// and work lanes live on this thread's event loop, and no widget can be made.

#include <gtest/gtest.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
