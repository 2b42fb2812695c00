/*
 * Checks timing curves and keyframe tracks against reference numbers held in tables. The curve
 * test fixes single curves on their own. The keyframe test then reuses three of those numbers,
 * scaled into the stretch between two keys, so a curve that drifts shows up in both.
 */
#include "motion/Keyframes.h"
#include "motion/TimingFunction.h"

#include <gtest/gtest.h>

namespace {

struct CurveRow
{
    const char *label;
    TimingFunction curve;
    double progress;
    double value;
};

// Reference values from solving the Bézier curves by bisection to full precision.
TEST(TimingFunction, FollowsItsBezierCurve)
{
    const TimingFunction folder(0.22, 0.75, 0.2, 1.0);
    const CurveRow rows[] = {
        {"linear", TimingFunction::linear(), 0.3, 0.3},
        {"ease in, early", TimingFunction::easeIn(), 0.1, 0.0170266096515629},
        {"ease in, middle", TimingFunction::easeIn(), 0.5, 0.315356812572539},
        {"ease out, early", TimingFunction::easeOut(), 0.25, 0.37813813082511},
        {"ease out, middle", TimingFunction::easeOut(), 0.5, 0.684643187427461},
        {"ease out, late", TimingFunction::easeOut(), 0.9, 0.982973390348437},
        {"ease in and out, early", TimingFunction::easeInEaseOut(), 0.25, 0.12916193104732},
        {"ease in and out, middle", TimingFunction::easeInEaseOut(), 0.5, 0.5},
        {"ease in and out, late", TimingFunction::easeInEaseOut(), 0.9, 0.980277546451689},
        {"custom, early", folder, 0.1, 0.352155749173329},
        {"custom, late", folder, 0.75, 0.989215352195335},
        {"start", TimingFunction::easeOut(), 0, 0},
        {"end", folder, 1, 1},
        {"before the start", TimingFunction::easeIn(), -0.5, 0},
        {"after the end", TimingFunction::easeInEaseOut(), 1.5, 1},
    };
    for (const CurveRow &row : rows) {
        SCOPED_TRACE(row.label);
        // The tolerance is tight enough to fail a solver that stops early. Progress outside 0 to 1
        // is held at the ends: -0.5 gives 0 and 1.5 gives 1.
        EXPECT_NEAR(row.curve.value(row.progress), row.value, 1e-10);
    }
}

struct KeyframeRow
{
    const char *label;
    double progress;
    double value;
};

TEST(Keyframes, PassesThroughItsValuesAtTheirKeyTimesAtEachStretchsPace)
{
    // A tilt out and back: quickly out at an ease-out, slowly back at an ease-in-ease-out.
    const double tilt = 0.17;
    // Values, then key times, then one curve per stretch, so three values take two curves.
    const Keyframes frames(
        {0, tilt, 0}, {0, 0.38, 1}, {TimingFunction::easeOut(), TimingFunction::easeInEaseOut()});
    // A curve runs on the progress within its own stretch. 0.19 is half of 0.38, so the ease-out
    // is read at 0.5. 0.535 is (0.535 - 0.38) / 0.62 = 0.25 of the second stretch, which falls
    // from the tilt to 0, hence 1 minus the curve.
    const KeyframeRow rows[] = {
        {"start", 0, 0},
        {"middle of the first stretch", 0.19, tilt * 0.684643187427461},
        {"second key", 0.38, tilt},
        {"middle of the second stretch", 0.69, tilt * 0.5},
        {"a quarter into the second stretch", 0.535, tilt * (1 - 0.12916193104732)},
        {"end", 1, 0},
        {"past the end", 3, 0},
    };
    for (const KeyframeRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_NEAR(frames.value(row.progress), row.value, 1e-10);
    }
}

TEST(Keyframes, SpreadsValuesEvenlyWithoutKeyTimes)
{
    // Three values without times sit at 0, 0.5 and 1, so 0.75 is halfway from 10 to 30.
    const Keyframes frames({0, 10, 30});
    EXPECT_DOUBLE_EQ(frames.value(0.25), 5);
    EXPECT_DOUBLE_EQ(frames.value(0.5), 10);
    EXPECT_DOUBLE_EQ(frames.value(0.75), 20);
    // A single value has no stretch to move along and is simply held.
    EXPECT_DOUBLE_EQ(Keyframes({4}).value(0.6), 4);
}

} // namespace
