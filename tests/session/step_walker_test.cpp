// A walk's steps: one at a time, at most one a period on the session's clock,
// none while the walk rests or pauses, and a pause that ends on the session's
// clock, not on the wall's.

#include "session/step_walker.h"

#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "tests/support/event_loop.h"
#include "tests/support/manual_clock.h"

namespace lodexa {
namespace {

using testing::RunUntil;

// A walk whose steps read nothing until the test releases them.
class HeldWalk {
public:
    explicit HeldWalk(SessionClock& clock)
        : walker(
              clock, [this] { Step(); }, [this] { ++applied; }) {}

    void Release() { std::exchange(release, {}).set_value(); }

    int started = 0;
    int applied = 0;
    int inFlight = 0;
    int mostInFlight = 0;
    std::promise<void> release;
    StepWalker walker;

private:
    void Step() {
        ++started;
        mostInFlight = std::max(mostInFlight, ++inFlight);
        walker.Run([this, held = release.get_future().share()] {
            held.wait();
            return std::function<void()>([this] { --inFlight; });
        });
    }
};

// The period is a floor on the session's clock, measured from the start of
// the step before: a step that applied sooner waits for it, one that took
// longer is followed at once; and never two steps at once.
TEST(StepWalkerTest, StepsStartAtMostOnceAPeriodAndNeverTwoAtOnce) {
    using std::chrono::milliseconds;
    testing::ManualClock clock;
    HeldWalk walk(clock);
    walk.walker.SetPeriod(5);
    ASSERT_TRUE(RunUntil([&] { return walk.started == 1; }, 10000));
    clock.Advance(milliseconds(10));
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(walk.started, 1) << "no tick starts a step while one is under way";

    walk.Release();
    ASSERT_TRUE(RunUntil([&] { return walk.applied == 1; }, 10000));
    EXPECT_EQ(walk.started, 2) << "the step took longer than the period: the next follows at once";
    walk.Release();
    ASSERT_TRUE(RunUntil([&] { return walk.applied == 2; }, 10000));
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(walk.started, 2) << "applied within the period: the next waits for it";
    clock.Advance(milliseconds(4));
    EXPECT_EQ(walk.started, 2);
    clock.Advance(milliseconds(1));
    EXPECT_EQ(walk.started, 3) << "five milliseconds after the last step started";

    walk.walker.SetPeriod(0);
    walk.Release();
    ASSERT_TRUE(RunUntil([&] { return walk.applied == 3; }, 10000));
    clock.Advance(milliseconds(100));
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(walk.started, 3) << "a stopped walk starts nothing";
    EXPECT_EQ(walk.mostInFlight, 1);
}

TEST(StepWalkerTest, PauseEndsWhenTheClockHasMovedOnAndRestEndsWhenResumed) {
    testing::ManualClock clock;
    HeldWalk walk(clock);
    walk.walker.SetPeriod(1);
    ASSERT_TRUE(RunUntil([&] { return walk.started == 1; }, 10000));
    walk.walker.PauseUntil(clock.Now() + std::chrono::seconds(30));
    walk.Release();
    ASSERT_TRUE(RunUntil([&] { return walk.applied == 1; }, 10000));
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(walk.started, 1) << "no step while the pause lasts";

    clock.Advance(std::chrono::seconds(29));
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(walk.started, 1);
    clock.Advance(std::chrono::seconds(1));
    EXPECT_EQ(walk.started, 2) << "the step starts the moment the pause is over";

    walk.walker.Rest();
    walk.Release();
    ASSERT_TRUE(RunUntil([&] { return walk.applied == 2; }, 10000));
    clock.Advance(std::chrono::seconds(1));
    RunUntil([] { return false; }, 50);
    EXPECT_EQ(walk.started, 2) << "a resting walk starts nothing";
    walk.walker.Resume();
    ASSERT_TRUE(RunUntil([&] { return walk.started == 3; }, 10000));
    walk.Release();
    walk.walker.End();
    EXPECT_EQ(walk.applied, 2) << "the step of an ended walk never applies";
    EXPECT_EQ(clock.PendingAlarms(), 0u);
}

}  // namespace
}  // namespace lodexa
