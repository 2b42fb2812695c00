#pragma once

#include <QColor>
#include <QPointF>

class QPainter;
class QPainterPath;

// A drop shadow: a shape's silhouette in one colour, blurred and offset. Painting one costs
// a blur, so it belongs in pictures that are rendered once and then copied.
namespace SoftShadow {

// Paints the shadow of `shape` (painter coordinates) in `colour`, blurred by `radius`
// points (about a Gaussian of half that deviation) and moved by `offset`, at the painter's
// device pixel ratio.
void paint(QPainter &painter, const QPainterPath &shape, const QColor &colour, qreal radius, QPointF offset);

} // namespace SoftShadow
