/*
 * Keeps a resting value and a list of animations laid over it, and works out what shows at a given
 * time. Starting a motion samples the shown value first, then replaces the list.
 */
#include "motion/AnimatedValue.h"

#include <cmath>

AnimatedValue::AnimatedValue(double value)
    : m_value(value)
{ }

void AnimatedValue::jumpTo(double value)
{
    m_value = value;
    m_animations.clear();
}

void AnimatedValue::add(const Animation &animation, double now)
{
    // Clears out finished animations here, so repeated calls do not let the list grow without end.
    dropEnded(now);
    m_animations.append(animation);
}

void AnimatedValue::animateTo(double target, double now, double duration, const TimingFunction &curve)
{
    const double from = presented(now);
    jumpTo(target);
    m_animations.append(Animation::basic(from, target, duration, curve).beginningAt(now));
}

void AnimatedValue::springTo(double target, double now, const Spring &spring)
{
    // Both must be read before jumpTo, which clears the animations they are computed from.
    const double from = presented(now);
    const double speed = presentedVelocity(now);
    jumpTo(target);
    const double travel = target - from;
    if (std::abs(travel) < 1e-9)
        return;
    // The spring counts in fractions of the travel: 50 units per second with 100 to go is 0.5, and
    // moving away from the target makes it negative.
    const Spring moving = spring.withInitialVelocity(speed / travel);
    m_animations.append(Animation::spring(from, target, moving, moving.settlingDuration()).beginningAt(now));
}

double AnimatedValue::presented(double now) const
{
    double shown = m_value;
    for (const Animation &animation : m_animations) {
        // Values are not summed: the animation added last wins among those that apply.
        if (animation.appliesAt(now))
            shown = animation.valueAt(now);
    }
    return shown;
}

double AnimatedValue::presentedVelocity(double now) const
{
    // A forward difference: at the very start of an animation the value before it began
    // would be the model value, not part of the motion.
    constexpr double step = 1e-5;
    return (presented(now + step) - presented(now)) / step;
}

bool AnimatedValue::isAnimating(double now) const
{
    for (const Animation &animation : m_animations) {
        if (animation.isRunning(now))
            return true;
    }
    return false;
}

void AnimatedValue::dropEnded(double now)
{
    // Animations yet to begin count as running and stay, as do ended ones that hold their end.
    m_animations.removeIf(
        [now](const Animation &animation) { return !animation.isRunning(now) && !animation.appliesAt(now); });
}
