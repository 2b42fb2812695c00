/*
 * Turns a series of polls into one trigger per visit: the first poll inside the corner notes the
 * time, a later one past the dwell answers true, and leaving clears both the time and the flag.
 */
#include "shell/HotCornerDwell.h"

#include <cstdlib>

HotCornerDwell::HotCornerDwell(const Clock &clock)
    : m_clock(clock)
{ }

QPoint HotCornerDwell::cornerPoint(const QRect &screen, const QString &corner)
{
    // The far edges lie one past the last pixel. On a 1920 by 1080 screen at (0, 0), "bottomRight"
    // is (1920, 1080), so x from 1916 to 1919 is near enough, against 0 to 4 on the left.
    const int x = corner.endsWith(QLatin1String("Left")) ? screen.x() : screen.x() + screen.width();
    const int y = corner.startsWith(QLatin1String("top")) ? screen.y() : screen.y() + screen.height();
    return {x, y};
}

bool HotCornerDwell::check(const Situation &situation)
{
    if (situation.permissionCenterShown || situation.corner == QLatin1String("none")) {
        reset();
        return false;
    }
    const QRect *screen = nullptr;
    for (const QRect &frame : situation.screens) {
        if (frame.contains(situation.pointer)) {
            screen = &frame;
            break;
        }
    }
    if (!screen)
        return false;

    const QPoint corner = cornerPoint(*screen, situation.corner);
    const bool inCorner = std::abs(situation.pointer.x() - corner.x()) < kTolerance
        && std::abs(situation.pointer.y() - corner.y()) < kTolerance;
    if (!inCorner) {
        reset();
        return false;
    }
    const double now = m_clock.now();
    if (!m_enteredAt) {
        m_enteredAt = now;
        return false;
    }
    if (!m_triggered && now - *m_enteredAt > kDwell) {
        m_triggered = true;
        return true;
    }
    return false;
}

void HotCornerDwell::reset()
{
    m_enteredAt.reset();
    m_triggered = false;
}
