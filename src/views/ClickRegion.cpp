/*
 * Turns a capsule outline, grown by half a point on each side, into a polygon region.
 */
#include "views/ClickRegion.h"

#include "views/GlassMetrics.h"

namespace ClickRegion {

QRegion capsule(const QRectF &rect)
{
    return QRegion(GlassMetrics::capsule(rect.adjusted(-0.5, -0.5, 0.5, 0.5)).toFillPolygon().toPolygon());
}

} // namespace ClickRegion
