/*
 * Tells a click, a hold and a drag apart for one press at a time. press() starts afresh and sets
 * the hold deadline; release() reports a click only if neither a hold nor a drag came in between.
 */
#include "pages/IconPressTracker.h"

#include <QLineF>

void IconPressTracker::press(QPointF windowPosition, double time)
{
    m_pressPosition = windowPosition;
    m_held = false;
    m_dragging = false;
    m_holdDeadline = time + kHoldDelay;
}

bool IconPressTracker::fireHoldIfDue(double now, bool windowVisible)
{
    if (!m_holdDeadline || now < *m_holdDeadline)
        return false;
    // Spent before the checks, so a hold that falls due while the window is hidden does not fire
    // later.
    m_holdDeadline.reset();
    if (!m_pressPosition || m_dragging || !windowVisible)
        return false;
    m_held = true;
    return true;
}

bool IconPressTracker::movesIntoDrag(QPointF windowPosition, bool hasImage) const
{
    return m_pressPosition && !m_dragging && hasImage
        && QLineF(*m_pressPosition, windowPosition).length() > kDragThreshold;
}

void IconPressTracker::beginDrag()
{
    m_holdDeadline.reset();
    m_dragging = true;
    // Without a position, a release() during the drag is no click.
    m_pressPosition.reset();
}

bool IconPressTracker::release()
{
    m_holdDeadline.reset();
    const bool clicks = m_pressPosition && !m_held && !m_dragging;
    m_pressPosition.reset();
    return clicks;
}

void IconPressTracker::finishDrag()
{
    m_dragging = false;
    m_pressPosition.reset();
}

void IconPressTracker::cancelPress()
{
    m_holdDeadline.reset();
    m_pressPosition.reset();
}
