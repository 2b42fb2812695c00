/*
 * Checks single animations, which map a time to a value, and the animated value that layers them
 * over a model value. Times are plain seconds passed in by the caller, so nothing here waits.
 * Changing the target sets the model value at once, while what shows is worked out from the
 * animations that apply at the asked time. When none applies, the model value shows.
 */
#include "motion/AnimatedValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Progress of the ease-out curve when half its duration has passed; the tests multiply it by the
// distance to get the expected midpoint.
constexpr double easeOutAtHalf = 0.684643187427461;

TEST(Animation, PlaysBetweenItsBeginAndEnd)
{
    const Animation grow = Animation::basic(1, 1.08, 0.16, TimingFunction::easeOut()).beginningAt(10);
    // An animation applies from its begin up to but not including its end, here 10 to 10.16.
    // valueAt still answers after that and stays at the end value.
    EXPECT_FALSE(grow.appliesAt(9.99));
    EXPECT_TRUE(grow.appliesAt(10));
    EXPECT_NEAR(grow.valueAt(10.08), 1 + 0.08 * easeOutAtHalf, 1e-12);
    EXPECT_DOUBLE_EQ(grow.endTime(), 10.16);
    EXPECT_FALSE(grow.appliesAt(10.16));
    EXPECT_DOUBLE_EQ(grow.valueAt(11), 1.08);

    // Holding separates two questions: the animation still applies and shows 1.08 long after its
    // end, but it is not running and so needs no more frames.
    const Animation held = grow.holdingEnd();
    EXPECT_TRUE(held.appliesAt(50));
    EXPECT_FALSE(held.isRunning(50));
    EXPECT_DOUBLE_EQ(held.valueAt(50), 1.08);
}

TEST(Animation, RepeatsWholeRounds)
{
    // Five evenly spaced values over 0.4 s are 0.1 s apart. With the begin at 1, time 1.7 is 0.7 s
    // in, or 0.3 s into the second round, where the value is -1.
    const Keyframes wave({0, 1, 0, -1, 0});
    const Animation twice = Animation::keyframes(wave, 0.4).beginningAt(1).repeating(2);
    EXPECT_NEAR(twice.valueAt(1.1), 1, 1e-12);
    EXPECT_NEAR(twice.valueAt(1.5), 1, 1e-12);
    EXPECT_NEAR(twice.valueAt(1.7), -1, 1e-12);
    EXPECT_DOUBLE_EQ(twice.endTime(), 1.8);
    EXPECT_FALSE(twice.appliesAt(1.8));

    const Animation forever
        = Animation::keyframes(wave, 0.4).repeating(std::numeric_limits<double>::infinity());
    EXPECT_TRUE(forever.isRunning(1e6));
    // 1000 s is exactly 2500 rounds of 0.4 s, which leaves 0.1 s and the value 1.
    EXPECT_NEAR(forever.valueAt(1000.1), 1, 1e-9);
}

TEST(Animation, SpringEndsAtItsTargetAfterItsDuration)
{
    const Spring spring(1, 300, 35);
    const Animation settle = Animation::spring(-300, 0, spring, 0.3).beginningAt(2);
    EXPECT_DOUBLE_EQ(settle.valueAt(2), -300);
    // The spring's travel runs from 0 to 1 and is stretched over the distance from -300 to 0.
    EXPECT_NEAR(settle.valueAt(2.1), -300 + 300 * spring.travel(0.1), 1e-9);
    // Cut off before the spring rested: the value is at its target from then on.
    EXPECT_DOUBLE_EQ(settle.valueAt(2.3), 0);
}

TEST(AnimatedValue, KeepsTheModelValueApartFromWhatShows)
{
    AnimatedValue scale(1);
    scale.animateTo(1.08, 5, 0.16, TimingFunction::easeOut());
    EXPECT_DOUBLE_EQ(scale.value(), 1.08);
    EXPECT_DOUBLE_EQ(scale.presented(5), 1);
    EXPECT_NEAR(scale.presented(5.08), 1 + 0.08 * easeOutAtHalf, 1e-12);
    EXPECT_TRUE(scale.isAnimating(5.08));
    EXPECT_DOUBLE_EQ(scale.presented(5.16), 1.08);
    EXPECT_FALSE(scale.isAnimating(5.16));
}

TEST(AnimatedValue, AnInterruptedAnimationContinuesFromWhatShows)
{
    AnimatedValue scale(1);
    scale.animateTo(1.08, 0, 0.16, TimingFunction::easeOut());
    const double shown = scale.presented(0.08);
    scale.animateTo(1, 0.08, 0.16, TimingFunction::easeOut());
    EXPECT_DOUBLE_EQ(scale.value(), 1);
    // No jump at the switch: the second animation starts at the shown value, about 1.055, and not
    // at the old target 1.08. It runs its full 0.16 s and ends at 0.24.
    EXPECT_DOUBLE_EQ(scale.presented(0.08), shown);
    EXPECT_NEAR(scale.presented(0.16), shown + (1 - shown) * easeOutAtHalf, 1e-12);
    EXPECT_DOUBLE_EQ(scale.presented(0.24), 1);
}

TEST(AnimatedValue, ARetargetedSpringKeepsItsPositionAndSpeed)
{
    const Spring spring = Spring::withResponse(0.24, 0.68);
    AnimatedValue dot(1);
    dot.springTo(1.22, 0, spring);
    // After 0.05 s this spring has travelled about 0.4525 of the way, so 1 + 0.22 × 0.4525 ≈
    // 1.0996 shows.
    const double shown = dot.presented(0.05);
    const double speed = dot.presentedVelocity(0.05);
    // Makes sure the dot is really moving, since a handover at rest would prove nothing about
    // speed.
    ASSERT_GT(speed, 1);

    dot.springTo(1, 0.05, spring);
    EXPECT_DOUBLE_EQ(dot.presented(0.05), shown);
    EXPECT_NEAR(dot.presentedVelocity(0.05), speed, 1e-3 * speed);
    // Still carried on toward the old target for a moment, then back to rest.
    EXPECT_GT(dot.presented(0.06), shown);
    EXPECT_TRUE(dot.isAnimating(0.3));
    EXPECT_NEAR(dot.presented(5), 1, 1e-12);
    EXPECT_FALSE(dot.isAnimating(5));
}

TEST(AnimatedValue, AddedAnimationsShowOverTheModelValueInOrder)
{
    // The pages jump to their new place at once and only the drawing moves there.
    AnimatedValue offset(0);
    offset.add(Animation::basic(-300, 0, 0.5).beginningAt(1), 1);
    EXPECT_DOUBLE_EQ(offset.presented(0.5), 0);
    EXPECT_DOUBLE_EQ(offset.presented(1), -300);
    EXPECT_DOUBLE_EQ(offset.presented(1.25), -150);
    // A later one wins while both apply.
    offset.add(Animation::basic(100, 200, 1).beginningAt(1.25), 1.25);
    EXPECT_DOUBLE_EQ(offset.presented(1.25), 100);
    // The first animation ended at 1.5 and the second at 2.25, so the model value shows again.
    EXPECT_DOUBLE_EQ(offset.presented(2.5), 0);

    // Both animations would still apply at 1.3; the jump has to drop them for 40 to show.
    offset.jumpTo(40);
    EXPECT_FALSE(offset.isAnimating(1.3));
    EXPECT_DOUBLE_EQ(offset.presented(1.3), 40);
}

TEST(AnimatedValue, AHeldEndStaysUntilTheAnimationsAreRemoved)
{
    AnimatedValue scale(1);
    scale.add(Animation::basic(1, 0.94, 0.2, TimingFunction::easeIn()).holdingEnd(), 0);
    EXPECT_DOUBLE_EQ(scale.presented(30), 0.94);
    EXPECT_FALSE(scale.isAnimating(30));
    // The model value stayed 1 all along, hidden under the held 0.94.
    scale.removeAnimations();
    EXPECT_DOUBLE_EQ(scale.presented(30), 1);
}

TEST(AnimatedValue, ALoopTakesOverFromItsLeadIn)
{
    // A wobble that fades in over 0.1 s and then swings forever.
    const double period = 0.25;
    QList<double> leadIn;
    QList<double> loop;
    for (int i = 0; i <= 32; ++i) {
        const double u = i / 32.0;
        // The factor u²(3 − 2u) rises smoothly from 0 to 1. At u = 1 the sample equals the loop's
        // first one, sin(0.8π) ≈ 0.588, so there is no jump at the join.
        leadIn.append(std::sin(2 * std::numbers::pi * 0.1 * u / period) * u * u * (3 - 2 * u));
    }
    // The loop covers one whole period, so its last sample equals its first and the rounds join
    // without a step.
    for (int j = 0; j <= 64; ++j)
        loop.append(std::sin(2 * std::numbers::pi * (0.1 + j / 64.0 * period) / period));
    AnimatedValue wobble(0);
    wobble.add(Animation::keyframes(Keyframes(leadIn), 0.1).beginningAt(3), 3);
    // Added at 3 but beginning at 3.1: until then it does not apply, and the lead-in shows
    // although it was added earlier.
    wobble.add(Animation::keyframes(Keyframes(loop), period)
                   .beginningAt(3.1)
                   .repeating(std::numeric_limits<double>::infinity()),
        3);

    EXPECT_DOUBLE_EQ(wobble.presented(3), 0);
    EXPECT_NEAR(wobble.presented(3.05), leadIn[16], 1e-12);
    EXPECT_NEAR(wobble.presented(3.1 - 1e-12), wobble.presented(3.1), 1e-9);
    // A hundred rounds and a half later the loop is at sample 32 of 64.
    EXPECT_NEAR(wobble.presented(3.1 + 100 * period + period / 2), loop[32], 1e-9);
    EXPECT_TRUE(wobble.isAnimating(1e4));
}

} // namespace
