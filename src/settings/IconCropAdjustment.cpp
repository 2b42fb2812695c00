/*
 * Holds the crop's zoom and offset between events: drags and zooms are clamped through
 * IconCropMetrics, and m_dragOrigin is the base that the next drag's translation is added to.
 */
#include "settings/IconCropAdjustment.h"

#include "settings/IconCropMetrics.h"

#include <algorithm>

IconCropAdjustment::IconCropAdjustment(QSize imageSize, qreal side)
    : m_imageSize(imageSize)
    , m_side(side)
{ }

void IconCropAdjustment::dragChanged(QPointF translation)
{
    m_offset = IconCropMetrics::limited(m_dragOrigin + translation, m_imageSize, m_zoom, m_side);
}

void IconCropAdjustment::dragEnded()
{
    m_dragOrigin = m_offset;
}

void IconCropAdjustment::zoomChanged(qreal zoom)
{
    m_zoom = std::clamp(zoom, IconCropMetrics::kMinZoom, IconCropMetrics::kMaxZoom);
    // Must use the zoom clamped just above, since a smaller zoom shrinks the permitted offset.
    m_offset = IconCropMetrics::limited(m_offset, m_imageSize, m_zoom, m_side);
    m_dragOrigin = m_offset;
}

void IconCropAdjustment::reset()
{
    m_zoom = 1;
    m_offset = QPointF();
    m_dragOrigin = QPointF();
}
