#pragma once

#include "motion/Animation.h"
#include "motion/Transform3D.h"

#include <QString>

// The edit-mode wiggle of one icon: a small rotation and a vertical bounce, each a sine
// whose period and phase follow from the item's id, so that neighbouring icons move out of
// step while one icon always moves the same way. Both channels are precomputed keyframes:
// a tenth of a second of the oscillation faded in, then one period looped for ever.
// It reads no clock: it is asked for its values at a time on the frame clock's scale.
class EditWiggle
{
public:
    // Rotation amplitude: 1.55 degrees, in radians.
    static constexpr double kRotationAmplitude = 0.027052603405912107;
    // Bounce amplitude in points.
    static constexpr double kBounceAmplitude = 0.95;
    // Length of the fade-in, in seconds.
    static constexpr double kEaseInDuration = 0.1;

    // Periods (seconds) and phases (radians) of the two channels.
    struct Parameters
    {
        double rotationPeriod;
        double rotationPhase;
        double bouncePeriod;
        double bouncePhase;
    };

    // One channel: the fade-in followed by the endless loop that continues it seamlessly.
    struct Channel
    {
        Animation easeIn;
        Animation loop;
        // The channel's value `elapsed` seconds after the wiggle started (0 before).
        double value(double elapsed) const;
    };

    // The 16-bit seed of an id: from 0, seed = (seed × 31 + byte) mod 65536 for every byte
    // of its UTF-8 form.
    static quint16 seed(const QString &id);
    // The periods and phases for a seed.
    static Parameters parameters(quint16 seed);
    // A sine of `amplitude`, `period` seconds and `phase` radians as a 33-value fade-in of
    // 0.1 s (smoothstep) and a 65-value loop of one period, repeating for ever from 0.1 s.
    static Channel channel(double amplitude, double period, double phase);

    // The wiggle of `id`, started at `startTime`.
    EditWiggle(const QString &id, double startTime);

    // The rotation at `now`, in radians, counter-clockwise on screen.
    double rotation(double now) const;
    // The vertical offset at `now`, in points, upwards.
    double bounce(double now) const;
    // Rotation followed by the bounce, in the design's axes, about the content's centre.
    Transform3D transform(double now) const;
    double startTime() const { return m_startTime; }

private:
    EditWiggle(const Parameters &parameters, double startTime);

    double m_startTime;
    Channel m_rotation;
    Channel m_bounce;
};
