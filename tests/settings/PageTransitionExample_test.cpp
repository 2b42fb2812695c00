/*
 * Checks a looping example of a page change and back, from its timing down to the finished frames.
 * The static functions are pure in style and time: timing() sets the phase boundaries, travel()
 * and phaseAt() turn a time into a position between page 0 and page 1, and pageLook() and
 * iconAngle() turn that into offset, opacity, transform and spin. An example object samples these
 * looks over one cycle, and frameAt() interpolates between the samples. Most tests compare against
 * tables of times in seconds from the start of the cycle.
 */
#include "pages/PageTransitionGeometry.h"
#include "settings/PageTransitionExample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double kWidth = 261;

TEST(PageTransitionExample, PhaseTimesFollowTheStyle)
{
    const struct
    {
        const char *name;
        PageTransitionStyle style;
        // A change lasts forwardEnd − leadIn, and the way back takes equally long: 0.78 s for the
        // flip, 0.42 s for the others. The hold between them is 0.38 s or 0.34 s, and what remains
        // of the cycle after returnEnd (0.24 s or 0.6 s) is rest on page 0.
        double leadIn, forwardEnd, returnStart, returnEnd, cycle;
    } rows[] = {
        {"flip", PageTransitionStyle::Flip, 0.22, 1.00, 1.38, 2.16, 2.4},
        {"standard", PageTransitionStyle::Standard, 0.22, 0.64, 0.98, 1.40, 2.0},
        {"fade", PageTransitionStyle::Fade, 0.22, 0.64, 0.98, 1.40, 2.0},
        {"depth", PageTransitionStyle::Depth, 0.22, 0.64, 0.98, 1.40, 2.0},
        {"magic", PageTransitionStyle::Magic, 0.22, 0.64, 0.98, 1.40, 2.0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto timing = PageTransitionExample::timing(row.style);
        EXPECT_NEAR(timing.leadIn, row.leadIn, 1e-12);
        EXPECT_NEAR(timing.forwardEnd(), row.forwardEnd, 1e-12);
        EXPECT_NEAR(timing.returnStart(), row.returnStart, 1e-12);
        EXPECT_NEAR(timing.returnEnd(), row.returnEnd, 1e-12);
        EXPECT_DOUBLE_EQ(timing.cycle, row.cycle);
    }
}

TEST(PageTransitionExample, KeyTimesSampleSixtyTimesASecondWithThePhaseBoundaries)
{
    const struct
    {
        const char *name;
        PageTransitionStyle style;
        // Flip: 60 · 2.4 + 1 = 145, and 0.22, 1.38 and 2.16 fall between samples while 1.00 is
        // sample 60, so 148. Standard: 121 plus 0.22, 0.64 and 0.98, while 1.40 is sample 84, so
        // 124.
        qsizetype count; // 60 · C + 1 samples, plus the boundaries that fall between them
    } rows[] = {
        {"flip", PageTransitionStyle::Flip, 148},
        {"standard", PageTransitionStyle::Standard, 124},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const PageTransitionExample example(row.style, kWidth);
        const auto timing = example.timing();
        const QList<double> keyTimes = example.keyTimes();
        ASSERT_EQ(keyTimes.size(), row.count);
        EXPECT_EQ(keyTimes.first(), 0);
        EXPECT_DOUBLE_EQ(keyTimes.last(), 1);
        // Key times are fractions of the cycle, so the gap is scaled back to seconds. The minimum
        // gap means that a boundary landing on a regular sample must not appear twice; a repeated
        // key time would leave frameAt() no interval to interpolate over.
        for (qsizetype i = 1; i < keyTimes.size(); ++i)
            ASSERT_GE((keyTimes[i] - keyTimes[i - 1]) * timing.cycle, 0.0001 - 1e-12) << "at " << i;
        for (const double boundary :
            {timing.leadIn, timing.forwardEnd(), timing.returnStart(), timing.returnEnd()}) {
            // The tolerance equals the minimum gap above, so a boundary may also be represented by
            // the regular sample it coincides with.
            const bool found = std::any_of(example.sampleTimes().cbegin(), example.sampleTimes().cend(),
                [&](double time) { return std::abs(time - boundary) < 0.0001; });
            EXPECT_TRUE(found) << boundary;
        }
    }
}

TEST(PageTransitionExample, TheSlideFollowsANormalisedCriticallyDampedSpring)
{
    // Elapsed time counts from the start of the change, not of the cycle. The spring is scaled to
    // reach exactly 1 at 0.42 s, the length of the change, and it stays there for later times, as
    // the 0.6 row shows.
    const struct
    {
        double elapsed;
        double travel;
    } rows[] = {
        {0, 0},
        {0.05, 0.21561036675736842},
        {0.1, 0.5169334744084624},
        {0.21, 0.8794446616228875},
        {0.3, 0.9694672149937493},
        {0.42, 1},
        {0.6, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.elapsed);
        EXPECT_NEAR(
            PageTransitionExample::travel(PageTransitionStyle::Standard, row.elapsed), row.travel, 1e-12);
        EXPECT_NEAR(
            PageTransitionExample::travel(PageTransitionStyle::Depth, row.elapsed), row.travel, 1e-12);
    }
}

TEST(PageTransitionExample, TheFlipOvershootsAndArrivesAtTheEndOfItsDuration)
{
    double highest = 0;
    // Travel above 1 is the overshoot: the cube turns past the target face before it settles, so
    // code that uses a flip position must accept values beyond 1.
    for (double u = 0; u < PageTransitionGeometry::cubeDuration; u += 0.01)
        highest = std::max(highest, PageTransitionExample::travel(PageTransitionStyle::Flip, u));
    EXPECT_GT(highest, 1.0);
    EXPECT_EQ(
        PageTransitionExample::travel(PageTransitionStyle::Flip, PageTransitionGeometry::cubeDuration), 1);
    // travel() takes seconds and cubeTravel() a fraction of the duration: 0.39 s of 0.78 s is 0.5.
    EXPECT_NEAR(PageTransitionExample::travel(PageTransitionStyle::Flip, 0.39),
        PageTransitionGeometry::cubeTravel(0.5), 1e-12);
}

TEST(PageTransitionExample, PhasesMoveForwardHoldAndReturn)
{
    // The boundary times belong to the moving phases: 0.64 still counts as moving although the
    // position is already 1, and 0.98 moves although it is still 1. While a page rests or is held,
    // source and target are the same page and the direction is already that of the next change,
    // hence −1 at 0.8.
    const struct
    {
        const char *name;
        double time;
        double position;
        int source, target;
        double direction;
        bool moving;
    } rows[] = {
        {"resting on page 0", 0.1, 0, 0, 0, +1, false},
        {"starting forward", 0.22, 0, 0, 1, +1, true},
        {"arriving", 0.64, 1, 0, 1, +1, true},
        {"holding page 1", 0.8, 1, 1, 1, -1, false},
        {"starting back", 0.98, 1, 1, 0, -1, true},
        {"back at page 0", 1.40, 0, 1, 0, -1, true},
        {"resting again", 1.9, 0, 0, 0, +1, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const auto phase = PageTransitionExample::phaseAt(PageTransitionStyle::Standard, row.time);
        EXPECT_NEAR(phase.position, row.position, 1e-9);
        EXPECT_EQ(phase.sourcePage, row.source);
        EXPECT_EQ(phase.targetPage, row.target);
        EXPECT_EQ(phase.direction, row.direction);
        EXPECT_EQ(phase.moving, row.moving);
    }
    // 0.32 is 0.1 s after the lead-in of 0.22, and 1.08 below is 0.1 s after the return starts at
    // 0.98. The way back therefore runs the same curve mirrored, rather than the forward change
    // played in reverse.
    const auto halfWay = PageTransitionExample::phaseAt(PageTransitionStyle::Standard, 0.32);
    EXPECT_NEAR(halfWay.position, PageTransitionExample::travel(PageTransitionStyle::Standard, 0.1), 1e-12);
    const auto returning = PageTransitionExample::phaseAt(PageTransitionStyle::Standard, 1.08);
    EXPECT_NEAR(
        returning.position, 1 - PageTransitionExample::travel(PageTransitionStyle::Standard, 0.1), 1e-12);
}

TEST(PageTransitionExample, PagesSlideByTheStylesShareOfTheWidth)
{
    const struct
    {
        const char *name;
        PageTransitionStyle style;
        double factor;
    } rows[] = {
        {"flip", PageTransitionStyle::Flip, 0},
        {"fade", PageTransitionStyle::Fade, 0.32},
        {"depth", PageTransitionStyle::Depth, 0.32},
        {"standard", PageTransitionStyle::Standard, 1},
        {"magic", PageTransitionStyle::Magic, 1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A tenth of a second into the hold, so page 1 is in place and page 0 is fully shifted to
        // the left. For fade and depth that shift is 0.32 · 261 = 83.52.
        const double hold = PageTransitionExample::timing(row.style).forwardEnd() + 0.1;
        EXPECT_NEAR(
            PageTransitionExample::pageLook(row.style, kWidth, 0, hold).offsetX, -row.factor * kWidth, 1e-9);
        EXPECT_NEAR(PageTransitionExample::pageLook(row.style, kWidth, 1, hold).offsetX, 0, 1e-9);
        EXPECT_NEAR(
            PageTransitionExample::pageLook(row.style, kWidth, 1, 0.1).offsetX, row.factor * kWidth, 1e-9);
        // Half way through the change both pages are shifted by the travelled part only.
        const double moving = 0.32;
        // For the standard style the position at 0.32 is about 0.517, which leaves page 1 about
        // 261 · 0.483 = 126 to the right of its place. The flip has factor 0, because its faces
        // move by their transform alone.
        const double position = PageTransitionExample::phaseAt(row.style, moving).position;
        EXPECT_NEAR(PageTransitionExample::pageLook(row.style, kWidth, 1, moving).offsetX,
            row.factor * kWidth * (1 - position), 1e-9);
    }
}

TEST(PageTransitionExample, OpacityAndScaleFollowEachStylesLook)
{
    const auto look = [](PageTransitionStyle style, int page, double time) {
        return PageTransitionExample::pageLook(style, kWidth, page, time);
    };
    // Reads the scale from one diagonal entry of the transform; 1 means unscaled.
    const auto scaleOf = [](const PageTransitionExample::PageLook &page) { return page.transform.at(1, 1); };

    // Depth hides the page that is not shown; at rest only page 0 is there.
    EXPECT_EQ(look(PageTransitionStyle::Depth, 1, 0.1).opacity, 0);
    EXPECT_EQ(look(PageTransitionStyle::Depth, 0, 0.1).opacity, 1);
    EXPECT_NEAR(scaleOf(look(PageTransitionStyle::Depth, 1, 0.1)), 1.12, 1e-12);
    // Half way (V = 0.5): the outgoing page is at 1 − 0.48 · 0.75 times 1 − 0.125, scaled
    // 1 − 0.22 · 0.75; the incoming one at (0.78 + 0.22 · 0.75) · 0.875, scaled 1.12 − 0.12 · 0.75.
    const double halfWay = 0.22 + 0.21;
    EXPECT_NEAR(look(PageTransitionStyle::Depth, 0, halfWay).opacity, (1 - 0.48 * 0.75) * 0.875, 1e-6);
    EXPECT_NEAR(look(PageTransitionStyle::Depth, 1, halfWay).opacity, (0.78 + 0.22 * 0.75) * 0.875, 1e-6);
    EXPECT_NEAR(scaleOf(look(PageTransitionStyle::Depth, 0, halfWay)), 1 - 0.22 * 0.75, 1e-12);
    EXPECT_NEAR(scaleOf(look(PageTransitionStyle::Depth, 1, halfWay)), 1.12 - 0.12 * 0.75, 1e-12);

    // Fade: the outgoing page is gone after 60 % of the change, the incoming one still fading in.
    const double early = 0.22 + 0.6 * 0.42 + 0.01;
    EXPECT_EQ(look(PageTransitionStyle::Fade, 0, early).opacity, 0);
    EXPECT_GT(look(PageTransitionStyle::Fade, 1, early).opacity, 0.5);
    EXPECT_LT(look(PageTransitionStyle::Fade, 1, early).opacity, 1);
    EXPECT_EQ(look(PageTransitionStyle::Fade, 1, 0.1).opacity, 0);

    // Standard and magic keep both pages whole.
    for (const double time : {0.1, 0.3, 0.8, 1.1}) {
        for (const int page : {0, 1}) {
            EXPECT_EQ(look(PageTransitionStyle::Standard, page, time).opacity, 1);
            EXPECT_EQ(scaleOf(look(PageTransitionStyle::Magic, page, time)), 1);
        }
    }
}

TEST(PageTransitionExample, TheFlipTurnsOnlyTheTwoFacesOfItsCube)
{
    // At rest the page not shown is hidden and the shown one lies flat.
    const auto rest = PageTransitionExample::pageLook(PageTransitionStyle::Flip, kWidth, 1, 0.1);
    EXPECT_EQ(rest.opacity, 0);
    const auto shown = PageTransitionExample::pageLook(PageTransitionStyle::Flip, kWidth, 0, 0.1);
    EXPECT_EQ(shown.opacity, 1);
    EXPECT_EQ(shown.transform, Transform3D());
    // Mid-turn both faces show, as the cube geometry gives them.
    const double time = 0.22 + 0.2;
    const auto phase = PageTransitionExample::phaseAt(PageTransitionStyle::Flip, time);
    for (const int page : {0, 1}) {
        SCOPED_TRACE(page);
        const auto expected = PageTransitionGeometry::cubeFace(kWidth, page, phase.position, 0, 1, +1);
        const auto actual = PageTransitionExample::pageLook(PageTransitionStyle::Flip, kWidth, page, time);
        EXPECT_DOUBLE_EQ(actual.opacity, expected.opacity);
        EXPECT_EQ(actual.transform, expected.transform);
        EXPECT_EQ(actual.offsetX, 0);
    }
}

TEST(PageTransitionExample, MagicIconsTurnOnceForwardAndOnceBack)
{
    // The spin takes 0.3 s and so ends before the 0.42 s slide does. The easing t² · (3 − 2t)
    // gives 0.5 at half time, hence π. The angle then stays at 2π through the hold, and the return
    // unwinds it to 0 instead of adding a second turn.
    const struct
    {
        double time;
        double angle;
    } rows[] = {
        {0.1, 0},
        {0.22 + 0.15, pi}, // half of the 0.3 s spin: (3 − 1) · 0.25 · 2π
        {0.7, 2 * pi},
        {0.98 + 0.15, pi},
        {1.5, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.time);
        EXPECT_NEAR(PageTransitionExample::iconAngle(PageTransitionStyle::Magic, row.time), row.angle, 1e-9);
        EXPECT_EQ(PageTransitionExample::iconAngle(PageTransitionStyle::Standard, row.time), 0);
    }
}

TEST(PageTransitionExample, FramesInterpolateBetweenSamplesAndLoop)
{
    const PageTransitionExample example(PageTransitionStyle::Standard, kWidth);
    const double cycle = example.timing().cycle;
    // At a sample time the frame is the sample itself.
    const qsizetype index = 30;
    const double at = example.sampleTimes()[index];
    EXPECT_DOUBLE_EQ(example.frameAt(at).pages[1].offsetX, example.sample(index).pages[1].offsetX);
    // Half way between two samples, half way between their values.
    const double between = (example.sampleTimes()[index] + example.sampleTimes()[index + 1]) / 2;
    EXPECT_NEAR(example.frameAt(between).pages[1].offsetX,
        (example.sample(index).pages[1].offsetX + example.sample(index + 1).pages[1].offsetX) / 2, 1e-9);
    // The loop repeats, and before it began it shows its first frame.
    EXPECT_NEAR(example.frameAt(between + 3 * cycle).pages[1].offsetX,
        example.frameAt(between).pages[1].offsetX, 1e-6);
    EXPECT_EQ(example.frameAt(-0.5).pages[1].offsetX, kWidth);
    // Close to the sampled spring everywhere in a change.
    for (double time = 0.22; time < 0.64; time += 0.013) {
        const double expected
            = PageTransitionExample::pageLook(PageTransitionStyle::Standard, kWidth, 1, time).offsetX;
        EXPECT_NEAR(example.frameAt(time).pages[1].offsetX, expected, 0.02 * kWidth) << time;
    }
}

} // namespace
