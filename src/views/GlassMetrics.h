#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The geometry of the glass chrome, in points, for the widgets to draw and hit-test with
// and for tests to check without a window.
namespace GlassMetrics {

// The close button's diameter when its user names none.
inline constexpr qreal kCloseButtonSize = 38;
// The side of the square the x-mark symbol is drawn in (the symbol's font size).
inline constexpr qreal kCloseSymbolSide = 14;

// A rounded rectangle of `radius` in both directions, the radius limited to half the
// shorter side.
QPainterPath roundedRect(const QRectF &rect, qreal radius);
// The rectangle with fully rounded short ends.
QPainterPath capsule(const QRectF &rect);

// Whether `point` lies in a panel of `size` with corners of `radius` (its origin at the
// top-left corner): the panel takes every click inside its rounded shape and none outside.
bool panelContains(QSizeF size, qreal radius, QPointF point);

// The side of the close button's glyph frame: two thirds of the button, computed as
// (size + size) / 3.
qreal closeGlyphSide(qreal size);
// The glyph frame, centred in the button's rectangle.
QRectF closeGlyphFrame(const QRectF &button);
// Whether `point` hits a close button of diameter `size` (its origin at the top-left
// corner): only the circle counts, not the corners of its square.
bool closeButtonContains(qreal size, QPointF point);

} // namespace GlassMetrics
