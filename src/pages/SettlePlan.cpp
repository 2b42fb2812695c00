/*
 * Chooses how a settling strip moves and turns that choice into an animation. make() fixes the
 * kind, spring, duration and any sampled origins; animation() later reads only those stored
 * values, so it can be called with any begin time.
 */
#include "pages/SettlePlan.h"

#include "pages/PageTransitionGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Travel of half a point or less shows as rest.
constexpr double restingTravel = 0.5;
constexpr double fadeInOpacity = 0.65;
constexpr double fadeInDuration = 0.12;
constexpr double longestSpring = 0.62;
constexpr int fewestSamples = 30;
constexpr double fastestStart = 10;

} // namespace

SettlePlan SettlePlan::make(double start, double target, double velocity, double framesPerSecond,
    PageTransitionStyle style, bool reduceMotion)
{
    SettlePlan plan;
    plan.start = start;
    plan.target = target;
    const double delta = target - start;
    // Written as a negation so that a NaN distance also counts as rest.
    if (!(std::abs(delta) > restingTravel))
        return plan;
    if (reduceMotion) {
        plan.kind = Kind::FadeIn;
        plan.duration = fadeInDuration;
        return plan;
    }
    // Dividing by the signed distance makes speed toward the target positive: −1600 over a travel
    // of −800 gives 2, while +1600 gives −2 and is clamped to 0. NaN passes through the clamp and
    // is replaced below.
    const double initialVelocity = std::clamp(velocity / delta, 0.0, fastestStart);
    plan.spring = PageTransitionGeometry::settleSpring(std::isfinite(initialVelocity) ? initialVelocity : 0);
    plan.duration = std::min(plan.spring.settlingDuration(), longestSpring);
    if (style == PageTransitionStyle::Magic) {
        plan.kind = Kind::Spring;
        return plan;
    }
    plan.kind = Kind::SampledSpring;
    const double frames = std::isfinite(framesPerSecond) ? std::clamp(framesPerSecond, 1.0, 1000.0) : 60;
    // At 60 frames and 0.62 s, 37.2 rounds up to 38 steps, hence 39 origins with both ends.
    const int count = std::max(int(std::ceil(frames * plan.duration)), fewestSamples);
    plan.origins.reserve(count + 1);
    for (int i = 0; i <= count; ++i) {
        // The last sample is set to the full travel, because a spring cut off at the longest
        // duration may not have arrived yet.
        const double travel = i == count
            ? 1
            : PageTransitionGeometry::springTravel(i * plan.duration / count, plan.spring.initialVelocity());
        plan.origins.append(start + travel * delta);
    }
    return plan;
}

Animation SettlePlan::animation(double beginTime) const
{
    switch (kind) {
    case Kind::FadeIn:
        return Animation::basic(fadeInOpacity, 1, duration).beginningAt(beginTime);
    case Kind::Spring:
        return Animation::spring(start - target, 0, spring, duration).beginningAt(beginTime);
    case Kind::SampledSpring:
    case Kind::None:
        break;
    }
    QList<double> offsets;
    offsets.reserve(origins.size());
    for (const double origin : origins)
        offsets.append(origin - target);
    // A plan without samples still gives one keyframe, at the target.
    if (offsets.isEmpty())
        offsets.append(0);
    return Animation::keyframes(Keyframes(offsets), std::max(duration, 1e-6)).beginningAt(beginTime);
}
