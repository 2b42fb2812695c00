#include "pages/EditWiggle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

TEST(EditWiggleTest, SeedAndParametersFollowTheId)
{
    const quint16 seed = EditWiggle::seed(QStringLiteral("abc"));
    EXPECT_EQ(seed, 30818);
    const EditWiggle::Parameters p = EditWiggle::parameters(seed);
    EXPECT_NEAR(p.rotationPeriod, 0.246, 1e-12);
    EXPECT_NEAR(p.rotationPhase, kTwoPi * 13 / 101, 1e-12);
    EXPECT_NEAR(p.bouncePeriod, 0.267, 1e-12);
    EXPECT_NEAR(p.bouncePhase, kTwoPi * 14 / 97, 1e-12);
    // The seed wraps at 16 bits and reads UTF-8 bytes.
    EXPECT_EQ(EditWiggle::seed(QString()), 0);
    EXPECT_EQ(EditWiggle::seed(QStringLiteral("é")), (0xC3 * 31 + 0xA9) % 65536);
}

TEST(EditWiggleTest, ChannelFadesInAndLoopsSeamlessly)
{
    const double amplitude = 2;
    const double period = 0.25;
    const double phase = 1.1;
    const EditWiggle::Channel channel = EditWiggle::channel(amplitude, period, phase);
    EXPECT_DOUBLE_EQ(channel.value(0), 0); // the fade-in starts at rest
    // The loop takes over where the fade-in ends, and one period later it is back there.
    const double handOver = std::sin(kTwoPi * 0.1 / period + phase) * amplitude;
    EXPECT_NEAR(channel.value(0.1 - 1e-9), handOver, 1e-6);
    EXPECT_NEAR(channel.value(0.1), handOver, 1e-12);
    for (const double t : {0.13, 0.2, 0.31}) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(channel.value(t + period), channel.value(t), 1e-9);
        EXPECT_NEAR(channel.value(t + 40 * period), channel.value(t), 1e-9);
    }
    // Between the 65 keyframes of the loop the sine is followed closely.
    EXPECT_NEAR(channel.value(0.1 + 0.37 * period),
        std::sin(kTwoPi * (0.1 + 0.37 * period) / period + phase) * amplitude, amplitude * 0.01);
}

TEST(EditWiggleTest, IdsMoveOutOfStepAndSeedsInStep)
{
    const double start = 5;
    const EditWiggle a(QStringLiteral("/Applications/Mail.app"), start);
    const EditWiggle b(QStringLiteral("/Applications/Maps.app"), start);
    // "Aa" and "BB" share a seed under the ×31 rule.
    const EditWiggle c(QStringLiteral("/x/Aa.app"), start);
    const EditWiggle d(QStringLiteral("/x/BB.app"), start);
    ASSERT_EQ(EditWiggle::seed(QStringLiteral("/x/Aa.app")), EditWiggle::seed(QStringLiteral("/x/BB.app")));
    for (const double t : {5.05, 5.2, 6.0}) {
        SCOPED_TRACE(t);
        EXPECT_NE(a.rotation(t), b.rotation(t));
        EXPECT_EQ(c.rotation(t), d.rotation(t));
        EXPECT_EQ(c.bounce(t), d.bounce(t));
        EXPECT_LE(std::abs(a.rotation(t)), EditWiggle::kRotationAmplitude);
        EXPECT_LE(std::abs(a.bounce(t)), EditWiggle::kBounceAmplitude);
    }
    EXPECT_EQ(a.rotation(start), 0);
    EXPECT_EQ(a.bounce(start), 0);
}

} // namespace
