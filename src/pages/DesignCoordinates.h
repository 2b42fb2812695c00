#pragma once

#include <QPointF>
#include <QRectF>

// The icon cell and the folder artwork are laid out by formulas written with the origin at
// the bottom-left and y growing upwards; Qt draws with the origin at the top-left and y
// growing downwards. These are the one place where the two meet: every such formula is
// computed in design coordinates and turned into Qt's here. A surface `height` high maps
// the design's (x, y) to Qt's (x, height − y), and back the same way.
namespace DesignCoordinates {

// A design rectangle (origin = its bottom-left corner) as a Qt rectangle (origin = its
// top-left corner) on a surface `height` high.
QRectF toQt(const QRectF &designRect, qreal height);
// A design point as a Qt point on a surface `height` high.
QPointF toQt(QPointF designPoint, qreal height);
// A Qt point as a design point on a surface `height` high.
QPointF toDesign(QPointF qtPoint, qreal height);
// A Qt rectangle as a design rectangle on a surface `height` high.
QRectF toDesign(const QRectF &qtRect, qreal height);

} // namespace DesignCoordinates
