/*
 * Holds one action with a deadline on the frame clock; the single-shot Qt timer merely wakes the
 * check, and is set again when it wakes early.
 */
#include "pages/DragTimer.h"

#include "motion/FrameClock.h"

#include <algorithm>
#include <cmath>

DragTimer::DragTimer(FrameClock &clock)
    : m_clock(clock)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        fireIfDue();
        // A timer may fire a moment before the clock reaches the deadline.
        if (m_deadline && !m_timer.isActive())
            wakeAt(*m_deadline);
    });
}

void DragTimer::start(double seconds, std::function<void()> action, bool repeating)
{
    m_interval = seconds;
    m_repeating = repeating;
    m_action = std::move(action);
    m_deadline = m_clock.now() + seconds;
    wakeAt(*m_deadline);
}

void DragTimer::cancel()
{
    m_deadline.reset();
    m_action = nullptr;
    m_timer.stop();
}

bool DragTimer::fireIfDue()
{
    if (!m_deadline || m_clock.now() < *m_deadline)
        return false;
    // A copy is run because the action may itself call start() or cancel(), which replace or clear
    // m_action.
    const std::function<void()> action = m_action;
    if (m_repeating) {
        // Counted from now, so a late run delays the following ones instead of bunching them up.
        m_deadline = m_clock.now() + m_interval;
        wakeAt(*m_deadline);
    } else {
        cancel();
    }
    if (action)
        action();
    return true;
}

void DragTimer::wakeAt(double deadline)
{
    // Rounded up to whole milliseconds, at least 1: 0.0204 seconds left waits 21.
    m_timer.start(std::max(1, int(std::ceil((deadline - m_clock.now()) * 1000))));
}
