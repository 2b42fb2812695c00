/*
 * Holds a resting number and a list of keyed animations that can cover it. The list's order
 * decides what shows, and readers pass in the time, so the same state gives the same answer for
 * the same `now`. Entries leave the list only through the mutating calls, never while it is read.
 */
#include "pages/LayerProperty.h"

#include <algorithm>

LayerProperty::LayerProperty(double value)
    : m_value(value)
{ }

bool LayerProperty::present(const Animation &animation, double now)
{
    // Either test is enough, so has() can report an animation that presented() passes over, as
    // that one asks appliesAt() alone.
    return animation.isRunning(now) || animation.appliesAt(now);
}

double LayerProperty::presented(double now) const
{
    // Newest first: with A then B added over a resting 1, B's value shows while B applies, then
    // A's, then 1.
    for (auto entry = m_animations.crbegin(); entry != m_animations.crend(); ++entry) {
        if (entry->animation.appliesAt(now))
            return entry->animation.valueAt(now);
    }
    return m_value;
}

void LayerProperty::add(const QString &key, const Animation &animation, double now)
{
    // Removing before appending moves a reused key to the end, so its new animation shows over the
    // others.
    m_animations.removeIf(
        [&](const Entry &entry) { return entry.key == key || !present(entry.animation, now); });
    m_animations.append({key, animation});
}

void LayerProperty::remove(const QString &key)
{
    m_animations.removeIf([&](const Entry &entry) { return entry.key == key; });
}

bool LayerProperty::has(const QString &key, double now) const
{
    return std::any_of(m_animations.cbegin(), m_animations.cend(),
        [&](const Entry &entry) { return entry.key == key && present(entry.animation, now); });
}

bool LayerProperty::isAnimating(double now) const
{
    return std::any_of(m_animations.cbegin(), m_animations.cend(),
        [&](const Entry &entry) { return present(entry.animation, now); });
}
