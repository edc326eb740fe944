#include "app/step_walker.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <future>
#include <vector>

#include "tests/support/event_loop.h"

namespace lodexa {
namespace {

using testing::RunUntil;

// A step that outlasts its period: the ticks that come due meanwhile start the
// next step the moment the first has applied, not at a later tick, and never a
// second step while one is under way.
TEST(StepWalkerTest, TickDueDuringAStepStartsTheNextStepAsSoonAsItHasApplied) {
    QTimer timer;
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] { ++ticks; });
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::vector<int> ticksAtStart;
    int ticksAtApply = -1;
    int inFlight = 0;
    StepWalker* walker = nullptr;
    auto step = [&] {
        ticksAtStart.push_back(ticks);
        EXPECT_EQ(inFlight++, 0) << "one step at a time";
        if (ticksAtStart.size() > 2) timer.stop();
        walker->Run([&, released] {
            released.wait();
            return std::function<void()>([&] {
                --inFlight;
                if (ticksAtApply == -1) ticksAtApply = ticks;
            });
        });
    };
    StepWalker owner(&timer, step, nullptr, nullptr);
    walker = &owner;
    timer.start(5);

    ASSERT_TRUE(
        RunUntil([&] { return !ticksAtStart.empty() && ticks >= ticksAtStart[0] + 3; }, 5000))
        << "ticks come due while the first step reads";
    release.set_value();
    ASSERT_TRUE(RunUntil([&] { return ticksAtStart.size() >= 2; }, 5000));
    EXPECT_EQ(ticksAtStart[1], ticksAtApply) << "no tick passed between the two steps";
    RunUntil([&] { return !timer.isActive() && inFlight == 0; }, 5000);
}

}  // namespace
}  // namespace lodexa
