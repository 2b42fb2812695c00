/*
 * Feeds PagingEngine hand-made samples and checks the page, the velocity and the actions it hands
 * back. Times are passed in as seconds, so bursts, stale velocities and pauses play out without
 * waiting. There are two routes into the engine: begin, update and finish drive a gesture
 * directly, while scroll takes one input at a time and the engine keeps what it needs between
 * samples. Negative deltas lead to the next page and positive ones to the previous. Offsets are
 * points from the rest of the engine's current page, so a move shifts the pages and a settle names
 * the page to come to rest on.
 */
#include "pages/PagingEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

using Action = PagingEngine::Action;
using Actions = PagingEngine::Actions;
using Phase = PagingEngine::Phase;

// Stays outside the unnamed namespace below, because GoogleTest looks PrintTo up through the
// namespace of the printed type. From in there it would not be found, and failures would print a
// generic dump instead.
void PrintTo(const Action &action, std::ostream *out)
{
    if (action.kind == Action::Kind::Move)
        *out << "move(page " << action.page << ", offset " << action.offset << ")";
    else
        *out << "settle(page " << action.page << ", velocity " << action.velocity << ")";
}

void PrintTo(const Actions &actions, std::ostream *out)
{
    *out << "[";
    // The last action is recognised by its address, which relies on the actions lying next to each
    // other in memory.
    for (const Action &action : actions) {
        PrintTo(action, out);
        *out << (&action + 1 == actions.end() ? "" : ", ");
    }
    *out << "]";
}

namespace {

// Page `page` of `count` pages 1000 points wide, idle.
PagingEngine engineAt(int page, int count = 5, double width = 1000)
{
    PagingEngine engine;
    engine.configure(page, count, width);
    return engine;
}

PagingEngine::Input wheelTick(double x, double y, double time, bool precise = false)
{
    // The two flags at the end are momentum and precise, in that order. No phase and no momentum
    // together make the sample a plain wheel tick.
    return {x, y, time, Phase::None, false, precise};
}

PagingEngine::Input phased(Phase phase, double x, double time)
{
    // The vertical delta is fixed at 0, so a gesture made of these samples can only lock
    // horizontally.
    return {x, 0, time, phase, false, true};
}

PagingEngine::Input momentum(double x, double time)
{
    return {x, 0, time, Phase::None, true, true};
}

struct ConfigureRow
{
    const char *label;
    int page;
    int pageCount;
    double width;
    int expectedPage;
    int expectedCount;
    double expectedWidth;
};

TEST(PagingEngine, ConfigureClampsItsArguments)
{
    const ConfigureRow rows[] = {
        {"nothing to show", 7, 0, 0, 0, 1, 1},
        {"page before the first", -2, 3, 800, 0, 3, 800},
        {"page after the last", 5, 3, 800, 2, 3, 800},
        {"narrower than a point", 1, 4, 0.5, 1, 4, 1},
    };
    for (const ConfigureRow &row : rows) {
        SCOPED_TRACE(row.label);
        // Page 4, count 9 and width 3 differ from every expected value in the rows, so a value
        // that configure left untouched would fail the test.
        PagingEngine engine(4, 9, 3);
        // A gesture is left open on purpose: configure has to end it, which the last check of the
        // loop confirms.
        engine.begin(0, 0);
        engine.configure(row.page, row.pageCount, row.width);
        EXPECT_EQ(engine.page(), row.expectedPage);
        EXPECT_EQ(engine.pageCount(), row.expectedCount);
        EXPECT_EQ(engine.width(), row.expectedWidth);
        EXPECT_FALSE(engine.isTracking());
    }
}

TEST(PagingEngine, AWheelBurstTurnsOnePage)
{
    PagingEngine engine = engineAt(2);
    // Fractions of a tick add up within a burst: −0.3 alone is short of half a tick, and −0.6
    // after the second sample turns the page.
    EXPECT_EQ(engine.scroll(wheelTick(0, -0.3, 1.0), 0), Actions {});
    EXPECT_EQ(engine.scroll(wheelTick(0, -0.3, 1.2), 0), (Actions {Action::settle(3, 0)}));
    // A long spin whose ticks keep coming less than 0.24 s apart turns nothing more.
    double time = 1.2;
    for (int i = 0; i < 20; ++i) {
        time += 0.2;
        EXPECT_EQ(engine.scroll(wheelTick(0, -1, time), 0), Actions {}) << "tick " << i;
    }
    EXPECT_EQ(engine.page(), 3);
    // After a quiet gap a new burst starts.
    EXPECT_EQ(engine.scroll(wheelTick(0, -1, time + 0.25), 0), (Actions {Action::settle(4, 0)}));
}

// One burst per row: the samples lie 0.1 s apart, closer than the 0.24 s gap that would end it, so
// their deltas are summed.
struct ThresholdRow
{
    const char *label;
    bool precise;
    std::vector<double> deltas; // vertical, 0.1 s apart
    int turningSample; // index of the sample that turns the page, −1 for none
    int page;
};

// Precise deltas need a sum of 8 and the others a sum of 0.5, in either direction. For example −3
// and −4.9 reach only −7.9 and stay, while −4 and −4 turn the page.
TEST(PagingEngine, WheelThresholdsArePixelsForPreciseDeltasAndHalfATickOtherwise)
{
    const ThresholdRow rows[] = {
        {"pixels short of 8", true, {-3, -4.9}, -1, 2},
        {"8 pixels", true, {-4, -4}, 1, 3},
        {"pixels upward", true, {9}, 0, 1},
        {"less than half a tick", false, {-0.49}, -1, 2},
        {"two quarter ticks", false, {-0.25, -0.25}, 1, 3},
        {"half a tick upward", false, {0.5}, 0, 1},
        {"line ticks that cancel out", false, {-0.4, 0.4, -0.4}, -1, 2},
    };
    for (const ThresholdRow &row : rows) {
        SCOPED_TRACE(row.label);
        PagingEngine engine = engineAt(2);
        int turned = -1;
        for (std::size_t i = 0; i < row.deltas.size(); ++i) {
            // Overwritten by each sample that returns actions, so it ends up as the last one that
            // did.
            if (!engine.scroll(wheelTick(0, row.deltas[i], 0.1 * double(i), row.precise), 0).isEmpty())
                turned = int(i);
        }
        EXPECT_EQ(turned, row.turningSample);
        EXPECT_EQ(engine.page(), row.page);
    }
}

struct AxisRow
{
    const char *label;
    double x;
    double y;
    int page;
};

TEST(PagingEngine, AWheelTickDecidesItsAxisWithTiesVertical)
{
    // The signs of x and y differ in the first three rows, so the resulting page tells which axis
    // was used. In the tie (−1, 1) the vertical 1 leads back to page 1, where the horizontal −1
    // would have led to page 3.
    const AxisRow rows[] = {
        {"tie counts as vertical", -1, 1, 1},
        {"mostly horizontal", -1, 0.5, 3},
        {"mostly vertical", 0.5, -1, 3},
        {"horizontal to the right", 1, 0, 1},
    };
    for (const AxisRow &row : rows) {
        SCOPED_TRACE(row.label);
        PagingEngine engine = engineAt(2);
        engine.scroll(wheelTick(row.x, row.y, 0), 0);
        EXPECT_EQ(engine.page(), row.page);
    }
}

TEST(PagingEngine, AGestureLocksItsAxisAfterThreePointsWithTiesHorizontal)
{
    PagingEngine tie = engineAt(2);
    tie.begin(0, 0);
    // Both sums reach three points at once. A horizontal lock moves by 3, a vertical one would
    // have moved by −3.
    EXPECT_EQ(tie.update(3, -3, 0.01), (Actions {Action::move(2, 3)}));

    PagingEngine open = engineAt(2);
    EXPECT_EQ(open.update(5, 0, 0), Actions {}) << "not tracking";
    open.begin(0, 0);
    // Below three points on both axes nothing is returned, but the movement is kept: after the
    // next sample the sums are (2, 1.5).
    EXPECT_EQ(open.update(1, 1, 0.01), Actions {});
    EXPECT_EQ(open.update(1, 0.5, 0.02), Actions {});
    // Still open: the sums (2, −3) lock it vertical, and the whole sum moves at once.
    EXPECT_EQ(open.update(0, -4.5, 0.03), (Actions {Action::move(2, -3)}));
    // Locked vertical: horizontal movement no longer moves the pages.
    EXPECT_EQ(open.update(50, -2, 0.04), (Actions {Action::move(2, -5)}));
}

TEST(PagingEngine, PullingPastAnEndIsDampedAndSnapsBack)
{
    struct EdgeRow
    {
        const char *label;
        int page;
        double step;
    };
    const EdgeRow rows[] = {{"first page pulled right", 0, 150}, {"last page pulled left", 4, -150}};
    for (const EdgeRow &row : rows) {
        SCOPED_TRACE(row.label);
        PagingEngine engine = engineAt(row.page);
        engine.begin(0, 0);
        double previous = 0;
        // Twelve steps of 150 add up to 1800 points, far more than the page is wide. The offset
        // shown may never shrink on the way and has to stay below 144, which is 0.144 of the
        // width.
        for (int i = 1; i <= 12; ++i) {
            const Actions actions = engine.update(row.step, 0, 0.016 * i);
            ASSERT_EQ(actions.size(), 1u);
            const double shown = std::abs(actions[0].offset);
            EXPECT_GE(shown, previous);
            EXPECT_LT(shown, 0.144 * 1000);
            previous = shown;
        }
        // Released at the time of the last movement, so the speed is still fresh. Even so the
        // settle names the same page, since there is none beyond it.
        const Actions released = engine.finish(0.016 * 12, false);
        ASSERT_EQ(released.size(), 1u);
        EXPECT_EQ(released[0].kind, Action::Kind::Settle);
        EXPECT_EQ(released[0].page, row.page);
    }

    // With neighbours on both sides the same 150 points come through undamped.
    PagingEngine middle = engineAt(2);
    middle.begin(0, 0);
    EXPECT_EQ(middle.update(150, 0, 0.016), (Actions {Action::move(2, 150)}));
}

TEST(PagingEngine, AGestureGrabbedAtAnEndContinuesFromWhereThePagesShow)
{
    PagingEngine first = engineAt(0);
    // The 50 is an offset already on screen, so it is already damped. Damping it a second time
    // would make the pages jump back below 50 at the first movement; instead three more points
    // have to show as something between 50 and 53.
    first.begin(0, 50);
    const double shown = first.update(3, 0, 0.01)[0].offset;
    EXPECT_GT(shown, 50);
    EXPECT_LT(shown, 53);

    PagingEngine last = engineAt(4);
    last.begin(0, -50);
    const double shownLast = last.update(-3, 0, 0.01)[0].offset;
    EXPECT_LT(shownLast, -50);
    EXPECT_GT(shownLast, -53);
}

struct FinishRow
{
    const char *label;
    double width;
    double travel; // one movement at `moveTime` after begin at 0
    double moveTime;
    double finishTime;
    bool cancelled;
    int page;
    double velocity;
};

// A release turns the page once the travel passes a tenth of the width or 36 points, whichever is
// less: 20 points at width 200, and 36 rather than 100 at width 1000. A fast release also turns
// it, if the movement is recent and long enough: 20 points do, 13 at the same speed do not.
TEST(PagingEngine, FinishCommitsBeyondTheThresholdOrOnAFlick)
{
    // The rows that move at 1 and finish at 2 leave a whole second between them, so their velocity
    // has gone stale and distance alone decides.
    const double flickTime = 11.0 / 300; // 0.55 · 20 / dt = 300 points per second
    const FinishRow rows[] = {
        {"short fast flick", 1000, 20, flickTime, flickTime + 0.05, false, 1, 300},
        {"same flick, velocity stale", 1000, 20, flickTime, flickTime + 0.2, false, 2, 0},
        {"narrow page: beyond a tenth", 200, -21, 1, 2, false, 3, 0},
        {"narrow page: short of a tenth", 200, -19, 1, 2, false, 2, 0},
        {"wide page: threshold capped at 36", 1000, -37, 1, 2, false, 3, 0},
        {"wide page: short of 36", 1000, -35, 1, 2, false, 2, 0},
        {"cancelled", 1000, -500, 0.01, 0.02, true, 2, 0},
        {"flick that travelled too little", 1000, 13, 13 * 0.55 / 300, 13 * 0.55 / 300 + 0.01, false, 2, 300},
    };
    for (const FinishRow &row : rows) {
        SCOPED_TRACE(row.label);
        PagingEngine engine = engineAt(2, 5, row.width);
        engine.begin(0, 0);
        engine.update(row.travel, 0, row.moveTime);
        const Actions actions = engine.finish(row.finishTime, row.cancelled);
        ASSERT_EQ(actions.size(), 1u);
        EXPECT_EQ(actions[0].kind, Action::Kind::Settle);
        EXPECT_EQ(actions[0].page, row.page);
        // The velocity is reported even when the page stays, as the row with 13 points of travel
        // shows.
        EXPECT_NEAR(actions[0].velocity, row.velocity, 1e-9);
        EXPECT_EQ(engine.page(), row.page);
        EXPECT_FALSE(engine.isTracking());
        // The first finish has ended the tracking, so a second one must not produce another
        // settle.
        EXPECT_EQ(engine.finish(row.finishTime + 1, false), Actions {}) << "finished twice";
    }
}

struct GrabRow
{
    const char *label;
    double startingOffset;
    double travel;
    bool cancelled;
    int page;
};

// Page 3 of 6 with the pages still moving toward it when the gesture grabs them.
TEST(PagingEngine, GrabbingMovingPagesDecidesFromThePageMostlyVisible)
{
    const GrabRow rows[] = {
        {"page 3 mostly visible, pushed back short of its rest", 300, -200, false, 3},
        {"page 3 mostly visible, pushed past its rest", 300, -400, false, 4},
        {"page 2 mostly visible, pushed back short of page 3's rest", 700, -200, false, 3},
        {"page 2 mostly visible, pushed past page 3's rest", 700, -800, false, 3},
        {"nudged further the way it moved: nearest page", 480, 25, false, 2},
        {"nudged against the way it moved", 480, -25, false, 3},
        {"nudged further, but cancelled", 480, 25, true, 3},
        {"hardly nudged", 480, 3, false, 3},
    };
    for (const GrabRow &row : rows) {
        SCOPED_TRACE(row.label);
        PagingEngine engine = engineAt(3, 6);
        engine.begin(0, row.startingOffset);
        // A second passes before the release, so no flick plays a part. In the nudged rows 480 +
        // 25 = 505 passes the middle of the 1000 points and page 2 is nearest, while 480 − 25 =
        // 455 leaves page 3 nearest.
        engine.update(row.travel, 0, 1);
        engine.finish(2, row.cancelled);
        EXPECT_EQ(engine.page(), row.page);
    }
}

TEST(PagingEngine, APhasedGestureMovesThePagesAndEndsWithASettle)
{
    PagingEngine engine = engineAt(2);
    EXPECT_EQ(engine.scroll(phased(Phase::Began, -10, 0), 0), (Actions {Action::move(2, -10)}));
    EXPECT_EQ(engine.scroll(phased(Phase::Changed, -50, 0.016), 0), (Actions {Action::move(2, -60)}));
    // The last sample still carries movement, so it is applied first (−60 − 5 = −65) and the
    // settle follows. Callers have to carry out the actions in this order.
    const Actions ended = engine.scroll(phased(Phase::Ended, -5, 0.032), 0);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0], Action::move(2, -65));
    EXPECT_EQ(ended[1].kind, Action::Kind::Settle);
    EXPECT_EQ(ended[1].page, 3);
    EXPECT_LT(ended[1].velocity, 0);
    EXPECT_EQ(engine.scroll(phased(Phase::Ended, -5, 0.05), 0), Actions {}) << "nothing tracked";
}

TEST(PagingEngine, AChangedSampleWithoutABeginningStartsTracking)
{
    PagingEngine engine = engineAt(2);
    // The second argument is the offset currently on screen. Tracking starts from it and the
    // sample's own delta is added at once: 120 + 8 = 128.
    EXPECT_EQ(engine.scroll(phased(Phase::Changed, 8, 0), 120), (Actions {Action::move(2, 128)}));
    EXPECT_TRUE(engine.isTracking());
    EXPECT_EQ(engine.scroll(phased(Phase::Cancelled, 0, 0.02), 0), (Actions {Action::settle(2, 0)}));
}

TEST(PagingEngine, MomentumEndsTheGestureAndNeverMovesThePages)
{
    PagingEngine engine = engineAt(2);
    EXPECT_EQ(engine.scroll(momentum(-30, 0), 0), Actions {}) << "nothing tracked";
    engine.scroll(phased(Phase::Began, -20, 1), 0);
    engine.scroll(phased(Phase::Changed, -40, 1.016), 0);
    // The first momentum sample acts as the release: the −60 points travelled turn the page, and
    // its own −30 is dropped, which is why there is one action and no move.
    const Actions ended = engine.scroll(momentum(-30, 1.03), 0);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].kind, Action::Kind::Settle);
    EXPECT_EQ(ended[0].page, 3);
    EXPECT_FALSE(engine.isTracking());
    EXPECT_EQ(engine.scroll(momentum(-30, 1.05), 0), Actions {});
    EXPECT_EQ(engine.scroll(momentum(-30, 1.07), 0), Actions {});
    EXPECT_EQ(engine.page(), 3);
}

// Touchpads that mix phased, momentum and plain ticks must not turn a second page at the tail
// of a gesture: those samples latch the wheel burst.
TEST(PagingEngine, PhasedAndMomentumSamplesHoldOffWheelTicks)
{
    PagingEngine afterMomentum = engineAt(2);
    afterMomentum.scroll(momentum(-30, 0), 0);
    // This tick comes 0.1 s after the momentum sample and counts as part of its burst. The next
    // comes 0.4 s later, beyond the 0.24 s gap, and turns the page.
    EXPECT_EQ(afterMomentum.scroll(wheelTick(0, -1, 0.1), 0), Actions {});
    EXPECT_EQ(afterMomentum.scroll(wheelTick(0, -1, 0.5), 0), (Actions {Action::settle(3, 0)}));

    PagingEngine afterGesture = engineAt(2);
    // The two samples add up to −2, too little to lock an axis, yet they still hold off the tick
    // that follows 0.18 s later.
    afterGesture.scroll(phased(Phase::Began, -1, 0), 0);
    afterGesture.scroll(phased(Phase::Ended, -1, 0.02), 0);
    EXPECT_EQ(afterGesture.scroll(wheelTick(0, -1, 0.2), 0), Actions {});
    EXPECT_EQ(afterGesture.page(), 2);
}

TEST(PagingEngine, SwipesAreIgnoredWithinHalfASecondOfAnyScroll)
{
    PagingEngine engine = engineAt(2);
    // A tick without any movement still counts as a scroll and starts the half second.
    engine.scroll(wheelTick(0, 0, 10), 0);
    EXPECT_EQ(engine.legacySwipe(-1, 10.4), Actions {});
    // Exactly half a second is still too early. A refused swipe does not restart the wait,
    // otherwise the one at 10.6 would be refused as well.
    EXPECT_EQ(engine.legacySwipe(-1, 10.5), Actions {});
    EXPECT_EQ(engine.legacySwipe(-1, 10.6), (Actions {Action::settle(3, 0)}));
    // An accepted swipe blocks the next one the same way.
    EXPECT_EQ(engine.legacySwipe(-1, 11.0), Actions {});
    EXPECT_EQ(engine.legacySwipe(1, 11.2), (Actions {Action::settle(2, 0)}));

    EXPECT_EQ(engine.legacySwipe(0, 20), Actions {});
    EXPECT_EQ(engine.legacySwipe(std::numeric_limits<double>::quiet_NaN(), 21), Actions {});
    // The swipe comes a full second after begin, so it is the open gesture that blocks it and not
    // the wait.
    engine.begin(22, 0);
    EXPECT_EQ(engine.legacySwipe(-1, 23), Actions {}) << "while a gesture is tracked";
}

TEST(PagingEngine, ASwipeOrTickPastTheLastPageSettlesWhereItIs)
{
    PagingEngine engine = engineAt(4);
    // The page cannot change, yet a settle is returned all the same, so the caller gets an action
    // for an accepted swipe.
    EXPECT_EQ(engine.legacySwipe(-1, 1), (Actions {Action::settle(4, 0)}));
    EXPECT_EQ(engine.scroll(wheelTick(0, -1, 5), 0), (Actions {Action::settle(4, 0)}));
}

TEST(PagingEngine, ConfigureKeepsTheWheelBurstAndResetEndsIt)
{
    PagingEngine engine = engineAt(2);
    EXPECT_EQ(engine.scroll(wheelTick(0, -1, 0), 0), (Actions {Action::settle(3, 0)}));
    // Configuring in the middle of a spin must not open a new burst, or the next tick would turn a
    // second page.
    engine.configure(3, 5, 1000);
    EXPECT_EQ(engine.scroll(wheelTick(0, -1, 0.1), 0), Actions {});
    // Reset keeps the page: the tick after it goes from 3 to 4, although only 0.1 s has passed
    // since the previous one.
    engine.reset();
    EXPECT_EQ(engine.scroll(wheelTick(0, -1, 0.2), 0), (Actions {Action::settle(4, 0)}));
    // Reset also forgets the last scroll, so a swipe right after it counts.
    engine.reset();
    EXPECT_EQ(engine.legacySwipe(1, 0.3), (Actions {Action::settle(3, 0)}));
}

TEST(PagingEngine, CopiesAreIndependent)
{
    PagingEngine engine = engineAt(2);
    engine.begin(0, 0);
    // Copied in the middle of a gesture, so the copy carries the tracking along and can finish it
    // alone.
    PagingEngine copy = engine;
    copy.update(-100, 0, 1);
    copy.finish(2, false);
    EXPECT_EQ(copy.page(), 3);
    EXPECT_TRUE(engine.isTracking());
    EXPECT_EQ(engine.page(), 2);
}

} // namespace
