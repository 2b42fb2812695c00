#pragma once

#include "motion/Keyframes.h"
#include "motion/Spring.h"
#include "motion/TimingFunction.h"

#include <variant>

// One animation of a number: a change from one value to another along a timing curve or a
// spring, or a path through keyframes, placed on the clock's time line. While it applies it
// shows its own value in place of the model value; it never changes the model value.
class Animation
{
public:
    // From `from` to `to` over `duration` seconds (above 0) at the pace of `curve`.
    static Animation basic(
        double from, double to, double duration, const TimingFunction &curve = TimingFunction::linear());
    // From `from` to `to` moved by `spring`; after `duration` seconds the animation ends
    // (a spring still moving then jumps to its rest).
    static Animation spring(double from, double to, const Spring &spring, double duration);
    // Through `frames` over `duration` seconds (above 0).
    static Animation keyframes(const Keyframes &frames, double duration);

    // The same animation starting at `seconds` on the clock (0 unless set).
    Animation beginningAt(double seconds) const;
    // The same animation played `count` (a whole number) times in a row; 1 unless set,
    // infinity: forever.
    Animation repeating(double count) const;
    // The same animation showing its final value after it ended, until it is removed.
    Animation holdingEnd() const;

    double beginTime() const { return m_begin; }
    double duration() const { return m_duration; }
    // When the last repetition ends; infinity for an endless animation.
    double endTime() const;

    // Whether it still moves at `now` or will move later (not yet ended).
    bool isRunning(double now) const { return now < endTime(); }
    // Whether it shows its value at `now`: from its begin time until its end, or for good
    // once it ended when it holds its end.
    bool appliesAt(double now) const;
    // The value it shows at `now` (its start value before it begins, its final value after
    // it ended).
    double valueAt(double now) const;

private:
    struct Tween
    {
        double from;
        double to;
        std::variant<TimingFunction, Spring> pace;
    };

    Animation(std::variant<Tween, Keyframes> path, double duration);
    // The value `elapsed` seconds into one repetition.
    double valueAfter(double elapsed) const;

    std::variant<Tween, Keyframes> m_path;
    double m_duration;
    double m_begin = 0;
    double m_repeatCount = 1;
    bool m_holdsEnd = false;
};
