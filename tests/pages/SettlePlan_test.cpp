/*
 * Checks how SettlePlan::make chooses between no animation, a fade, a sampled spring and a plain
 * spring, and what path the chosen plan gives the strip. It is passed start and target origins,
 * velocity, frame rate, style and the Reduce Motion flag; plan.animation then turns the result
 * into values over time from a given start. Spring positions are compared with
 * PageTransitionGeometry::springTravel, the share of the way done at a time.
 */
#include "pages/PageTransitionGeometry.h"
#include "pages/SettlePlan.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The limit is inclusive: -800.5 is exactly half a point from the target. The velocity of 900 does
// not bring an animation about.
TEST(SettlePlan, ATravelOfHalfAPointOrLessIsNoAnimation)
{
    for (double start : {-800.0, -800.5, -799.6}) {
        SCOPED_TRACE(start);
        const SettlePlan plan = SettlePlan::make(start, -800, 900, 60, PageTransitionStyle::Fade, false);
        EXPECT_EQ(plan.kind, SettlePlan::Kind::None);
        EXPECT_EQ(plan.duration, 0);
    }
}

TEST(SettlePlan, ReduceMotionJumpsAndFadesInFromTwoThirds)
{
    // Reduce Motion wins over the style, here flip. The fade starts at 0.65, is at 0.65 + 0.35 / 2
    // = 0.825 after half of its 0.12 s, and no longer counts as running at the very end.
    const SettlePlan plan = SettlePlan::make(0, -800, 0, 60, PageTransitionStyle::Flip, true);
    ASSERT_EQ(plan.kind, SettlePlan::Kind::FadeIn);
    EXPECT_DOUBLE_EQ(plan.duration, 0.12);
    const Animation fade = plan.animation(10);
    EXPECT_DOUBLE_EQ(fade.valueAt(10), 0.65);
    EXPECT_NEAR(fade.valueAt(10.06), 0.825, 1e-9);
    EXPECT_FALSE(fade.isRunning(10.12));
}

struct VelocityRow
{
    const char *label;
    double start;
    double target;
    double velocity;
    double initialVelocity;
};

// The velocity is divided by the signed travel, then held between 0 and 10. For 0 to -800, -1600
// gives 2, 1600 gives -2 and so 0, and -80000 gives 100 and so 10.
TEST(SettlePlan, TheSpringStartsWithTheVelocityAlongTheTravelClampedToTen)
{
    const VelocityRow rows[] = {
        {"at rest", 0, -800, 0, 0},
        {"with the travel", 0, -800, -1600, 2},
        {"against the travel", 0, -800, 1600, 0},
        {"a fast flick", 0, -800, -80000, 10},
        {"back to the previous page", -800, 0, 400, 0.5},
    };
    for (const VelocityRow &row : rows) {
        SCOPED_TRACE(row.label);
        const SettlePlan plan
            = SettlePlan::make(row.start, row.target, row.velocity, 60, PageTransitionStyle::Standard, false);
        EXPECT_DOUBLE_EQ(plan.spring.initialVelocity(), row.initialVelocity);
        EXPECT_LE(plan.duration, 0.62);
        EXPECT_GT(plan.duration, 0.3);
    }
}

TEST(SettlePlan, SamplesTheSpringAtTheFrameRateAndAtLeastThirtyTimes)
{
    const struct
    {
        double framesPerSecond;
        int samples;
    } rows[] = {{120, int(std::ceil(120 * 0.62))}, {60, int(std::ceil(60 * 0.62))}, {20, 30}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.framesPerSecond);
        const SettlePlan plan
            = SettlePlan::make(0, -1000, 0, row.framesPerSecond, PageTransitionStyle::Depth, false);
        ASSERT_EQ(plan.kind, SettlePlan::Kind::SampledSpring);
        // The count follows the plan's own duration. At 20 frames per second even 0.62 s would
        // give only 13, so the minimum of 30 applies. The list holds one origin more, as both ends
        // are included.
        const int samples = std::max(int(std::ceil(row.framesPerSecond * plan.duration)), 30);
        ASSERT_EQ(plan.origins.size(), samples + 1);
        EXPECT_DOUBLE_EQ(plan.origins.first(), 0);
        EXPECT_DOUBLE_EQ(plan.origins.last(), -1000);
        const int middle = samples / 2;
        EXPECT_NEAR(plan.origins.at(middle),
            -1000 * PageTransitionGeometry::springTravel(middle * plan.duration / samples, 0), 1e-9);
    }
}

TEST(SettlePlan, TheStripFollowsTheSamplesOrTheSpringFromItsStartToRest)
{
    const SettlePlan sampled = SettlePlan::make(-300, -1000, 0, 60, PageTransitionStyle::Fade, false);
    const Animation path = sampled.animation(5);
    // The animation gives the distance left to the target, not the origin: -300 - (-1000) = 700 at
    // the start and 0 at rest.
    EXPECT_DOUBLE_EQ(path.valueAt(5), 700);
    // Half way in time the strip is where the spring has carried it (the samples lie a frame
    // apart, so the straight line between two of them is within a point of the spring).
    EXPECT_NEAR(path.valueAt(5 + sampled.duration / 2),
        700 * (1 - PageTransitionGeometry::springTravel(sampled.duration / 2, 0)), 1.0);
    EXPECT_DOUBLE_EQ(path.valueAt(5 + sampled.duration), 0);

    const SettlePlan spring = SettlePlan::make(-300, -1000, 0, 60, PageTransitionStyle::Magic, false);
    ASSERT_EQ(spring.kind, SettlePlan::Kind::Spring);
    EXPECT_TRUE(spring.origins.isEmpty());
    const Animation springPath = spring.animation(5);
    EXPECT_DOUBLE_EQ(springPath.valueAt(5), 700);
    // Magic keeps the spring itself instead of samples, so no straight lines come between and the
    // tolerance can be far tighter than the 1.0 above.
    EXPECT_NEAR(springPath.valueAt(5.1), 700 * (1 - PageTransitionGeometry::springTravel(0.1, 0)), 1e-6);
}

} // namespace
