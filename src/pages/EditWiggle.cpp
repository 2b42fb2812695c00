/*
 * Derives an endless, repeatable wiggle from an item's id. The id is hashed to a seed, the seed
 * picks periods and phases, and channel() samples each sine into keyframes once, at construction.
 * Later calls only look up the value for the time since the start, so nothing changes after
 * construction.
 */
#include "pages/EditWiggle.h"

#include "motion/Keyframes.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kEaseInSteps = 32;
constexpr int kLoopSteps = 64;

} // namespace

double EditWiggle::Channel::value(double elapsed) const
{
    // The loop is asked first, so its value is used wherever both animations apply.
    if (loop.appliesAt(elapsed))
        return loop.valueAt(elapsed);
    if (easeIn.appliesAt(elapsed))
        return easeIn.valueAt(elapsed);
    return 0;
}

quint16 EditWiggle::seed(const QString &id)
{
    quint32 seed = 0;
    // The cast keeps bytes above 127 from turning negative where char is signed. "ab" gives 97,
    // then 97 × 31 + 98 = 3105.
    for (const char byte : id.toUtf8())
        seed = (seed * 31 + quint8(byte)) % 65536;
    return quint16(seed);
}

EditWiggle::Parameters EditWiggle::parameters(quint16 seed)
{
    // Rotation periods run from 0.212 to 0.248 s and bounce periods from 0.252 to 0.270 s, never
    // zero, as channel() divides by them. Seed 3105 gives 0.246 s and 0.259 s.
    return {0.212 + 0.001 * (seed % 37), kTwoPi * (seed % 101) / 101, 0.252 + 0.001 * ((seed / 37) % 19),
        kTwoPi * ((seed / 101) % 97) / 97};
}

EditWiggle::Channel EditWiggle::channel(double amplitude, double period, double phase)
{
    QList<double> easeIn;
    easeIn.reserve(kEaseInSteps + 1);
    for (int i = 0; i <= kEaseInSteps; ++i) {
        const double u = double(i) / kEaseInSteps;
        // The weight u²(3 − 2u) is 0 at the start, so the icon leaves rest without a jump whatever
        // its phase, and 1 at the end, where the value equals the loop's first.
        easeIn.append(
            std::sin(kTwoPi * kEaseInDuration * u / period + phase) * amplitude * u * u * (3 - 2 * u));
    }
    QList<double> loop;
    loop.reserve(kLoopSteps + 1);
    // Both ends are included: the last sample lies a full period after the first and matches it,
    // so the repeat shows no seam.
    for (int j = 0; j <= kLoopSteps; ++j) {
        const double t = kEaseInDuration + double(j) / kLoopSteps * period;
        loop.append(std::sin(kTwoPi * t / period + phase) * amplitude);
    }
    return {Animation::keyframes(Keyframes(easeIn), kEaseInDuration),
        Animation::keyframes(Keyframes(loop), period)
            .beginningAt(kEaseInDuration)
            .repeating(std::numeric_limits<double>::infinity())};
}

EditWiggle::EditWiggle(const QString &id, double startTime)
    : EditWiggle(parameters(seed(id)), startTime)
{ }

EditWiggle::EditWiggle(const Parameters &parameters, double startTime)
    : m_startTime(startTime)
    , m_rotation(channel(kRotationAmplitude, parameters.rotationPeriod, parameters.rotationPhase))
    , m_bounce(channel(kBounceAmplitude, parameters.bouncePeriod, parameters.bouncePhase))
{ }

double EditWiggle::rotation(double now) const
{
    return m_rotation.value(now - m_startTime);
}

double EditWiggle::bounce(double now) const
{
    return m_bounce.value(now - m_startTime);
}

Transform3D EditWiggle::transform(double now) const
{
    // The order matters: with the bounce applied after the turn, the offset stays vertical at any
    // angle.
    return Transform3D::rotation(rotation(now), 0, 0, 1) * Transform3D::translation(0, bounce(now), 0);
}
