#pragma once

#include "motion/Animation.h"

#include <QList>

// One animatable number of a view, with its model value (where it rests once every
// animation has ended) kept apart from its presented value (what shows at a moment).
// A new animation started while another runs begins from the presented value, so an
// interrupted motion continues from what is on screen. It reads no clock: every question
// about what shows carries the time, on the frame clock's scale.
class AnimatedValue
{
public:
    explicit AnimatedValue(double value = 0);

    // The model value.
    double value() const { return m_value; }
    // Sets the model value; animations that still apply keep showing over it.
    void setValue(double value) { m_value = value; }
    // Sets the model value and removes every animation, so that it shows at once.
    void jumpTo(double value);

    // Adds an animation that shows over the model value (and over the animations added
    // before it) while it applies; those that have ended by `now` are dropped.
    void add(const Animation &animation, double now);
    // Removes every animation: the model value shows.
    void removeAnimations() { m_animations.clear(); }

    // Makes `target` the model value and moves there from what shows at `now`, over
    // `duration` seconds at the pace of `curve`, in place of every earlier animation.
    void animateTo(
        double target, double now, double duration, const TimingFunction &curve = TimingFunction::linear());
    // Makes `target` the model value and moves there by `spring` from what shows at `now`,
    // keeping the speed shown at that moment (the spring's own initial velocity is
    // replaced), in place of every earlier animation. It ends after the spring's settling
    // duration. With nothing to travel the value simply jumps.
    void springTo(double target, double now, const Spring &spring);

    // What shows at `now`.
    double presented(double now) const;
    // How fast what shows changes at `now`, in units per second.
    double presentedVelocity(double now) const;
    // Whether an animation has not ended at `now`: the value may still change on screen.
    bool isAnimating(double now) const;

private:
    void dropEnded(double now);

    double m_value;
    QList<Animation> m_animations;
};
