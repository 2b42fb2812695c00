/*
 * Stores what the pointer is over and emits changed() only when a call alters it, so repeated
 * enters or leaves stay silent.
 */
#include "views/PageDotHover.h"

void PageDotHover::setControlHovered(bool hovered)
{
    if (m_controlHovered == hovered)
        return;
    m_controlHovered = hovered;
    Q_EMIT changed();
}

void PageDotHover::enterDot(int index)
{
    if (m_hoveredDot == index)
        return;
    m_hoveredDot = index;
    Q_EMIT changed();
}

void PageDotHover::leaveDot(int index)
{
    if (m_hoveredDot != index)
        return;
    m_hoveredDot.reset();
    Q_EMIT changed();
}
