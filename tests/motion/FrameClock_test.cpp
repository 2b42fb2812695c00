/*
 * Checks that the frame clock runs only while some driver wants frames. A driver is asleep until
 * woken; each frame calls its function with the current time, and the returned bool says whether
 * it wants another. The clock stops once no driver is awake. Most tests step a manual clock and
 * tick by hand, and the last one lets the real timer run.
 */
#include "motion/AnimatedValue.h"
#include "motion/FrameClock.h"
#include "motion/FrameDriver.h"
#include "support/Waiting.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A frame clock on a hand-stepped clock; frames run only when the test ticks.
struct FrameClockTest : ::testing::Test
{
    // Declared before the clock, which is built on it and must not outlive it.
    ManualClock time {100};
    FrameClock clock {time, 60};

    // Steps time by one frame and runs it.
    void nextFrame()
    {
        time.advance(1.0 / 60);
        clock.tick();
    }
};

TEST_F(FrameClockTest, StopsAsSoonAsNothingMoves)
{
    AnimatedValue opacity(0);
    QList<double> frameTimes;
    FrameDriver driver(
        [&](double now) {
            frameTimes.append(now);
            return opacity.isAnimating(now);
        },
        clock);
    EXPECT_FALSE(clock.isRunning());

    // At 60 frames per second 0.05 s is three frames, so the third one finds the animation over
    // and returns false.
    opacity.animateTo(1, time.now(), 0.05);
    driver.wake();
    EXPECT_TRUE(clock.isRunning());
    nextFrame();
    nextFrame();
    EXPECT_TRUE(clock.isRunning());
    EXPECT_TRUE(driver.isAwake());
    nextFrame(); // 0.05 s after the start: the animation has ended
    EXPECT_FALSE(clock.isRunning());
    EXPECT_FALSE(driver.isAwake());
    EXPECT_EQ(frameTimes, (QList<double> {100 + 1.0 / 60, 100 + 2.0 / 60, 100 + 3.0 / 60}));

    // At rest nothing is stepped any more, however often the clock is ticked.
    nextFrame();
    EXPECT_EQ(frameTimes.size(), 3);
}

TEST_F(FrameClockTest, RunsWhileAnyDriverIsAwake)
{
    int shortFrames = 0;
    int longFrames = 0;
    // Returns false on its first frame, while the other driver returns true twice and false on its
    // third.
    FrameDriver shortDriver([&](double) { return ++shortFrames < 1; }, clock);
    FrameDriver longDriver([&](double) { return ++longFrames < 3; }, clock);
    shortDriver.wake();
    longDriver.wake();
    longDriver.wake(); // waking twice asks for one frame at a time all the same
    EXPECT_EQ(clock.awakeCount(), 2);
    nextFrame();
    EXPECT_EQ(clock.awakeCount(), 1);
    EXPECT_TRUE(clock.isRunning());
    nextFrame();
    nextFrame();
    EXPECT_FALSE(clock.isRunning());
    EXPECT_EQ(shortFrames, 1);
    EXPECT_EQ(longFrames, 3);
}

TEST_F(FrameClockTest, SleepingOrDestroyedDriversStopTheClock)
{
    // This function would ask for frames forever, so only sleep can stop the clock here; in the
    // block below only the destructor can.
    FrameDriver hidden([](double) { return true; }, clock);
    hidden.wake();
    hidden.sleep();
    EXPECT_FALSE(clock.isRunning());

    {
        FrameDriver gone([](double) { return true; }, clock);
        gone.wake();
        EXPECT_TRUE(clock.isRunning());
    }
    EXPECT_FALSE(clock.isRunning());
    EXPECT_EQ(clock.awakeCount(), 0);
}

TEST_F(FrameClockTest, ADriverRemovedDuringAFrameIsNotSteppedAnyMore)
{
    int laterFrames = 0;
    auto later = std::make_unique<FrameDriver>([&](double) { return ++laterFrames > 0; }, clock);
    FrameDriver first(
        [&](double) {
            // Destroys a driver that is awake and still due in the same frame. It was woken
            // second, so the clock must drop it in the middle of its round instead of calling it.
            later.reset();
            return false;
        },
        clock);
    first.wake();
    later->wake();
    nextFrame();
    EXPECT_EQ(laterFrames, 0);
    EXPECT_FALSE(clock.isRunning());
}

TEST(FrameClock, TicksOnItsOwnTimerUntilIdle)
{
    FrameClock clock(SteadyClock::shared(), 240);
    int frames = 0;
    FrameDriver driver([&](double) { return ++frames < 3; }, clock);
    driver.wake();
    // Waiting this way keeps the event loop going, which the timer needs to fire. The deadline
    // turns a clock that never stops into a failure instead of a hang.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !clock.isRunning(); }, TestWait::kDeadlineMs));
    EXPECT_EQ(frames, 3);
}

} // namespace
