#pragma once

#include "model/PageTransitionStyle.h"
#include "motion/Animation.h"
#include "motion/Spring.h"

#include <QList>

// How the pager's strip travels to a page when it settles, worked out once when the settle
// starts. The strip's resting place changes at once; this is how its picture gets there.
struct SettlePlan
{
    enum class Kind {
        // Nothing to travel (half a point or less): the pages show at rest at once.
        None,
        // Reduce Motion: the strip jumps and fades in from 0.65 over 0.12 s.
        FadeIn,
        // The magic style: the settle spring itself moves the strip, so the icons can spin
        // along the same spring.
        Spring,
        // The other styles: the spring sampled at least 30 times (the screen's frame rate
        // times the duration), so every page's look is worked out along the same path.
        SampledSpring,
    };

    Kind kind = Kind::None;
    // The strip's origin when the settle starts and where it comes to rest.
    double start = 0;
    double target = 0;
    // How long the settle shows, in seconds (0 for None).
    double duration = 0;
    // The settle spring, with its initial velocity in travels per second.
    Spring spring = Spring(1, 300, 35);
    // The sampled origins of the strip (SampledSpring only): start … target, evenly in time.
    QList<double> origins;

    // The plan of a settle from `start` to `target` (strip origins in points) that begins
    // with `velocity` points per second (as the paging engine reports it: its share along
    // the travel counts, clamped to 0 … 10 travels per second), in `style`, on a screen of
    // `framesPerSecond`. The spring lasts its settling duration, at most 0.62 s.
    static SettlePlan make(double start, double target, double velocity, double framesPerSecond,
        PageTransitionStyle style, bool reduceMotion);

    // The strip's animation: of its opacity (FadeIn) or of its offset from the target
    // (Spring, SampledSpring), starting at `beginTime`. Meaningless for None.
    Animation animation(double beginTime) const;
};
