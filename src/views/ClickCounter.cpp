/*
 * Counts multiple clicks by comparing each press with the one stored before it.
 */
#include "views/ClickCounter.h"

#include <QGuiApplication>
#include <QLineF>
#include <QStyleHints>

ClickCounter::ClickCounter()
    : ClickCounter(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 1000.0,
        QGuiApplication::styleHints()->mouseDoubleClickDistance())
{ }

ClickCounter::ClickCounter(double interval, qreal distance)
    : m_interval(interval)
    , m_distance(distance)
{ }

int ClickCounter::press(double time, QPointF position)
{
    // Both limits are inclusive and run from the previous press, not the first: at an interval of
    // 0.5, presses at 0, 0.4 and 0.8 count 1, 2, 3. A time that runs backwards starts again at 1.
    const bool continues = m_last && time >= m_last->time && time - m_last->time <= m_interval
        && QLineF(m_last->position, position).length() <= m_distance;
    const int count = continues ? m_last->count + 1 : 1;
    m_last = Press {time, position, count};
    return count;
}
