/*
 * Maps a clock time to a value: valueAt finds the position within one repetition, and valueAfter
 * turns it into a value by curve, spring or keyframes. The modifiers return changed copies, so
 * calls can be chained.
 */
#include "motion/Animation.h"

#include <cmath>
#include <limits>
#include <utility>

Animation::Animation(std::variant<Tween, Keyframes> path, double duration)
    : m_path(std::move(path))
    , m_duration(duration)
{ }

Animation Animation::basic(double from, double to, double duration, const TimingFunction &curve)
{
    return Animation(Tween {from, to, curve}, duration);
}

Animation Animation::spring(double from, double to, const Spring &spring, double duration)
{
    return Animation(Tween {from, to, spring}, duration);
}

Animation Animation::keyframes(const Keyframes &frames, double duration)
{
    return Animation(frames, duration);
}

Animation Animation::beginningAt(double seconds) const
{
    Animation copy = *this;
    copy.m_begin = seconds;
    return copy;
}

Animation Animation::repeating(double count) const
{
    Animation copy = *this;
    copy.m_repeatCount = count;
    return copy;
}

Animation Animation::holdingEnd() const
{
    Animation copy = *this;
    copy.m_holdsEnd = true;
    return copy;
}

double Animation::endTime() const
{
    if (std::isinf(m_repeatCount))
        return std::numeric_limits<double>::infinity();
    return m_begin + m_duration * m_repeatCount;
}

bool Animation::appliesAt(double now) const
{
    // The end itself is excluded: begun at 10 for 2 seconds, it applies at 10 but no longer at 12
    // unless it holds its end.
    return now >= m_begin && (m_holdsEnd || now < endTime());
}

double Animation::valueAt(double now) const
{
    const double elapsed = now - m_begin;
    if (!(elapsed > 0))
        return valueAfter(0);
    // Must come before the fmod, which would give 0 at the end and show the start value again.
    if (now >= endTime())
        return valueAfter(m_duration);
    // With a duration of 2 played 3 times, 5 seconds in leaves 1, halfway through the last round.
    return valueAfter(std::fmod(elapsed, m_duration));
}

double Animation::valueAfter(double elapsed) const
{
    const double progress = m_duration > 0 ? elapsed / m_duration : 1;
    if (const auto *frames = std::get_if<Keyframes>(&m_path))
        return frames->value(progress);
    const Tween &tween = std::get<Tween>(m_path);
    double fraction = 1;
    if (const auto *curve = std::get_if<TimingFunction>(&tween.pace))
        fraction = curve->value(progress);
    else if (progress < 1)
        fraction = std::get<Spring>(tween.pace).travel(elapsed);
    return tween.from + (tween.to - tween.from) * fraction;
}
