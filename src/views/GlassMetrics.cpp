/*
 * Builds the outlines and hit tests of the glass chrome from plain sizes, with the panel's hit
 * test using the same rounded path as its outline.
 */
#include "views/GlassMetrics.h"

#include <algorithm>
#include <cmath>

namespace GlassMetrics {

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    const qreal limited = std::clamp(radius, qreal(0), std::min(rect.width(), rect.height()) / 2);
    QPainterPath path;
    path.addRoundedRect(rect, limited, limited);
    return path;
}

QPainterPath capsule(const QRectF &rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

bool panelContains(QSizeF size, qreal radius, QPointF point)
{
    return roundedRect(QRectF(QPointF(0, 0), size), radius).contains(point);
}

qreal closeGlyphSide(qreal size)
{
    // A button of 38 gives 76 / 3, about 25.3.
    return (size + size) / 3;
}

QRectF closeGlyphFrame(const QRectF &button)
{
    const qreal side = closeGlyphSide(std::min(button.width(), button.height()));
    return QRectF(button.center() - QPointF(side / 2, side / 2), QSizeF(side, side));
}

bool closeButtonContains(qreal size, QPointF point)
{
    const qreal radius = size / 2;
    // A point exactly on the rim counts; for size 38 the corner (0, 0) is about 26.9 from the
    // centre, beyond the radius of 19, and misses.
    return std::hypot(point.x() - radius, point.y() - radius) <= radius;
}

} // namespace GlassMetrics
