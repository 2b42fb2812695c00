/*
 * Mirrors points and rectangles vertically within a surface of the given height.
 */
#include "pages/DesignCoordinates.h"

namespace DesignCoordinates {

QRectF toQt(const QRectF &designRect, qreal height)
{
    // The design's y is the bottom edge: on a surface 100 high, y 10 with height 20 gives a Qt top
    // of 70.
    return QRectF(designRect.x(), height - designRect.y() - designRect.height(), designRect.width(),
        designRect.height());
}

QPointF toQt(QPointF designPoint, qreal height)
{
    return QPointF(designPoint.x(), height - designPoint.y());
}

QPointF toDesign(QPointF qtPoint, qreal height)
{
    return QPointF(qtPoint.x(), height - qtPoint.y());
}

QRectF toDesign(const QRectF &qtRect, qreal height)
{
    // The same reflection: it is its own inverse.
    return toQt(qtRect, height);
}

} // namespace DesignCoordinates
