/*
 * Checks the spring curve that drives animations: travel from 0 at the start to 1 at the target,
 * its velocity, and the time it takes to come to rest. Tables cover springs that overshoot,
 * springs that just do not and springs that creep in, because each kind follows its own formula.
 * Velocity is compared with the slope of travel, and settling times are checked again against
 * travel itself.
 */
#include "motion/Spring.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Reference values below were computed independently from the closed-form step responses,
// and the settling times by scanning them at 1 µs steps.

struct TravelRow
{
    const char *label;
    Spring spring;
    double seconds;
    // Share of the distance covered: 0 at the start, 1 at the target, and above 1 while the spring
    // overshoots.
    double travel;
};

TEST(Spring, TravelFollowsTheStepResponseOfEachRegime)
{
    // Underdamped: natural frequency 12.5 rad/s, damping ratio 0.82 (the flip's spring).
    const Spring flip(1, 156.25, 20.5);
    // Response 0.24 s, damping fraction 0.68 (the page dots' hover).
    const Spring dots = Spring::withResponse(0.24, 0.68);
    // Critically damped: 1 − (1 + 10t)·e^(−10t).
    const Spring critical(1, 100, 20);
    // Overdamped with a start speed: roots −15 and −20.
    const Spring settle(1, 300, 35, 5);
    // The critical row can be checked by hand: at 0.1 s it is 1 − 2/e ≈ 0.2642. Times before the
    // start give 0 even for a spring with a start speed.
    const TravelRow rows[] = {
        {"underdamped early", flip, 0.1, 0.391997535893885},
        {"underdamped overshoot", flip, 0.39, 1.00818716293421},
        {"underdamped late", flip, 0.78, 1.00005485159445},
        {"response form", dots, 0.05, 0.452527010708727},
        {"response form overshoot", dots, 0.15, 1.05021368200436},
        {"response form undershoot", dots, 0.3, 0.998077873428516},
        {"critical", critical, 0.1, 0.264241117657115},
        {"critical later", critical, 0.3, 0.800851726528544},
        {"overdamped with speed", settle, 0.05, 0.318659224119841},
        {"overdamped with speed later", settle, 0.5, 0.998431546749082},
        {"at the start", flip, 0, 0},
        {"before the start", settle, -1, 0},
    };
    for (const TravelRow &row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_NEAR(row.spring.travel(row.seconds), row.travel, 1e-12);
    }
}

TEST(Spring, VelocityIsTheRateOfTravel)
{
    // One spring for each kind of damping and one in response form. The last argument is the start
    // speed; a negative one first moves away from the target.
    const Spring springs[] = {Spring(1, 156.25, 20.5, 3), Spring(1, 100, 20, -2), Spring(1, 300, 35, 8),
        Spring::withResponse(0.24, 0.68, 1)};
    for (const Spring &spring : springs) {
        SCOPED_TRACE(spring.stiffness());
        EXPECT_DOUBLE_EQ(spring.velocity(0), spring.initialVelocity());
        for (double t : {0.01, 0.07, 0.2, 0.45}) {
            const double h = 1e-6;
            // Central difference over 2 µs, whose own error is far below the tolerance of 1e-5.
            const double slope = (spring.travel(t + h) - spring.travel(t - h)) / (2 * h);
            EXPECT_NEAR(spring.velocity(t), slope, 1e-5) << "at " << t;
        }
    }
}

struct SettlingRow
{
    const char *label;
    Spring spring;
    // Upper bound for the answer: a spring that needs longer, or never rests, gives exactly this
    // value.
    double limit;
    double seconds;
};

TEST(Spring, SettlesWhenTheRemainingTravelStaysUnderOneThousandth)
{
    // For the critical spring the rest is (1 + 10t)·e^(−10t), which falls to 0.001 at t ≈ 0.9233.
    // Without damping the rest swings as cos(10t) forever, so the limit of 4 comes back.
    const SettlingRow rows[] = {
        {"settle spring at rest", Spring(1, 300, 35), 10, 0.549655289927},
        {"settle spring with speed 5", Spring(1, 300, 35, 5), 10, 0.530550483952},
        {"settle spring with speed 10", Spring(1, 300, 35, 10), 10, 0.503989253705},
        {"settle spring under the pager's cap", Spring(1, 300, 35), 0.62, 0.549655289927},
        {"cut at the limit", Spring(1, 300, 35), 0.3, 0.3},
        // The last swing beyond the tolerance counts, not the first crossing.
        {"underdamped", Spring(1, 156.25, 20.5), 10, 0.689780550736},
        {"response form", Spring::withResponse(0.24, 0.68), 10, 0.395865721252},
        {"critical", Spring(1, 100, 20), 10, 0.923341347645},
        {"no damping never settles", Spring(1, 100, 0), 4, 4},
    };
    for (const SettlingRow &row : rows) {
        SCOPED_TRACE(row.label);
        const double settled = row.spring.settlingDuration(row.limit);
        EXPECT_NEAR(settled, row.seconds, 1e-7);
        // A result equal to the limit says nothing about rest, so only real settling times are
        // examined.
        if (settled < row.limit) {
            // One microsecond earlier the spring must still be outside the tolerance, so the time
            // is not too late. The scan over the next 2 s shows that it is not too early either,
            // as no later swing leaves the tolerance.
            EXPECT_GE(std::abs(1 - row.spring.travel(settled - 1e-6)), Spring::settleTolerance);
            for (double t = settled + 1e-6; t < settled + 2; t += 0.0005)
                ASSERT_LT(std::abs(1 - row.spring.travel(t)), Spring::settleTolerance) << "at " << t;
        }
    }
}

} // namespace
