// The guard's listener against a flood of connects on 127.0.0.1, with the
// event loop's own timer watching how long each turn is held up.

#include "platform/instance_sockets.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "tests/support/free_port.h"
#include "tests/support/system_files.h"

namespace lodexa {
namespace {

using std::chrono::milliseconds;

// Connects `waves` times `wave` sockets at once, then waits for the listener
// to close each; counts the connections it saw closed.
void Flood(std::uint16_t port, int waves, int wave, std::atomic<int>& closedSeen) {
    for (int round = 0; round < waves; ++round) {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < wave; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QString::fromLatin1(kGuardAddress), port);
            if (socket->waitForConnected(10000)) sockets.push_back(std::move(socket));
        }
        for (const auto& socket : sockets) {
            if (socket->state() == QAbstractSocket::UnconnectedState ||
                socket->waitForDisconnected(10000)) {
                ++closedSeen;
            }
        }
    }
}

// The probe a second copy makes, against the listener the first one keeps.
TEST(InstanceListenerTest, AnswersTheProbeOnTheLoopbackAddressAlone) {
    auto listener = std::make_unique<InstanceListener>();
    const std::uint16_t port = testing::FreePort();
    ASSERT_TRUE(listener->Listen(port));
    for (const auto& [address, answers] :
         {std::pair{"127.0.0.1", true}, {"127.0.0.2", false}, {"localhost", false}}) {
        EXPECT_EQ(ConnectOnce(address, port, 3000), answers) << address;
    }
    InstanceListener other;
    EXPECT_FALSE(other.Listen(port)) << "the port is had";
    listener.reset();
    EXPECT_FALSE(ConnectOnce(kGuardAddress, port, 3000)) << "nobody listens any more";
}

// A flood does not hold the event loop up: each turn closes a bounded number
// of connections, every connection is closed at once, and the guard still
// refuses a second copy.
TEST(InstanceListenerTest, FloodOfConnectsTakesTurnsWithTheEventLoop) {
    constexpr int kWaves = 20;
    constexpr int kWave = 500;
    QObject owner;
    InstanceListener listener;
    const std::uint16_t port = testing::FreePort();
    ASSERT_TRUE(listener.Listen(port));

    // A timer of period 0 ticks on every turn of the loop: between two ticks
    // lies one turn's work.
    QTimer tick;
    tick.setInterval(0);
    std::uint64_t closedAtTick = 0;
    std::uint64_t mostClosedInATurn = 0;
    auto cpuAtTick = testing::ThreadCpuTime();
    auto longestTurnCpu = std::chrono::nanoseconds(0);
    auto wallAtTick = std::chrono::steady_clock::now();
    auto longestTurnWall = std::chrono::steady_clock::duration(0);
    QObject::connect(&tick, &QTimer::timeout, &owner, [&] {
        const auto cpu = testing::ThreadCpuTime();
        const auto wall = std::chrono::steady_clock::now();
        mostClosedInATurn =
            std::max(mostClosedInATurn, listener.ClosedConnections() - closedAtTick);
        longestTurnCpu = std::max(longestTurnCpu, cpu - cpuAtTick);
        longestTurnWall = std::max(longestTurnWall, wall - wallAtTick);
        closedAtTick = listener.ClosedConnections();
        cpuAtTick = cpu;
        wallAtTick = wall;
    });

    std::atomic<int> closedSeen = 0;
    QEventLoop loop;
    std::thread flood([&] {
        Flood(port, kWaves, kWave, closedSeen);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    tick.start();
    loop.exec();
    flood.join();
    tick.stop();

    EXPECT_EQ(closedSeen, kWaves * kWave) << "every connection closed at once";
    EXPECT_GE(listener.ClosedConnections(), static_cast<std::uint64_t>(kWaves * kWave));
    EXPECT_LE(mostClosedInATurn, static_cast<std::uint64_t>(2 * InstanceListener::kClosesPerTurn));
    // The time this thread itself worked between two ticks: what the machine's
    // load adds is not the listener's doing.
    EXPECT_LT(longestTurnCpu, milliseconds(100));
    ::testing::Test::RecordProperty(
        "longest_turn_ms",
        static_cast<int>(std::chrono::duration_cast<milliseconds>(longestTurnWall).count()));

    EXPECT_TRUE(ConnectOnce(kGuardAddress, port, 3000)) << "a second copy is still refused";
}

}  // namespace
}  // namespace lodexa
