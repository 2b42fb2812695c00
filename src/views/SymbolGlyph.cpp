/*
 * Draws each symbol from fractions of its box, so that one function serves every size. The four
 * symbol functions pass their drawing as a lambda to withPainter(), which saves the painter, turns
 * on antialiasing and restores it, so pens and brushes set inside do not leak out. They share the
 * line weight of strokeWidth(), which some of them scale.
 */
#include "views/SymbolGlyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>

namespace SymbolGlyph {

namespace {

// The stroke of a symbol of medium weight.
qreal strokeWidth(const QRectF &box)
{
    // A box of 14 gives 1.4; one of 10 gives 1.2, the least allowed, rather than 1.0.
    return std::max(box.width() * 0.1, qreal(1.2));
}

QRectF inset(const QRectF &box, qreal by)
{
    return box.adjusted(by, by, -by, -by);
}

// Paints with the symbol's settings and restores the painter afterwards.
template <typename Draw> void withPainter(QPainter &painter, Draw &&draw)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    draw();
    painter.restore();
}

QPen roundPen(const QColor &colour, qreal width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

} // namespace

void magnifyingGlass(QPainter &painter, const QRectF &box, const QColor &colour)
{
    withPainter(painter, [&] {
        const qreal stroke = strokeWidth(box);
        // A stroke lies half on each side of its path, so the path moves in by half the width to
        // keep the lens and the handle's round end inside the box.
        const QRectF area = inset(box, stroke / 2);
        const qreal lens = area.width() * 0.72;
        painter.setPen(roundPen(colour, stroke));
        painter.setBrush(Qt::NoBrush);
        const QRectF circle(area.topLeft(), QSizeF(lens, lens));
        painter.drawEllipse(circle);
        // From the rim at 45 degrees to the corner.
        const QPointF rim = circle.center() + QPointF(lens / 2 * 0.7071, lens / 2 * 0.7071);
        painter.drawLine(rim, area.bottomRight());
    });
}

void xmarkCircleFill(QPainter &painter, const QRectF &box, const QColor &colour)
{
    withPainter(painter, [&] {
        QPainterPath disc;
        disc.addEllipse(box);
        // In a box of 14 the inset is 4.48 on each side, which leaves a cross 5.04 wide before the
        // round caps.
        const QRectF cross = inset(box, box.width() * 0.32);
        QPainterPath x;
        x.moveTo(cross.topLeft());
        x.lineTo(cross.bottomRight());
        x.moveTo(cross.topRight());
        x.lineTo(cross.bottomLeft());
        // Only areas can be subtracted from the disc, so the two lines are first turned into the
        // outline of their stroke.
        QPainterPathStroker stroker;
        stroker.setWidth(strokeWidth(box) * 1.1);
        stroker.setCapStyle(Qt::RoundCap);
        // Cut out, so that the glass behind the button shows through the x.
        painter.fillPath(disc.subtracted(stroker.createStroke(x)), colour);
    });
}

void ellipsisCircle(QPainter &painter, const QRectF &box, const QColor &colour)
{
    withPainter(painter, [&] {
        const qreal stroke = strokeWidth(box) * 0.85;
        painter.setPen(QPen(colour, stroke));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(inset(box, stroke / 2));
        // The dots are filled without a pen, since the ring's pen would widen them by its stroke.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        const qreal dot = box.width() * 0.13;
        for (const qreal offset : {-0.25, 0.0, 0.25}) {
            const QPointF centre = box.center() + QPointF(offset * box.width(), 0);
            // These are radii: in a box of 14 each is 1.11, and with the centres 3.5 apart about
            // 1.28 stays free between dots.
            painter.drawEllipse(centre, dot / 2 + 0.2, dot / 2 + 0.2);
        }
    });
}

void squareGrid3x3(QPainter &painter, const QRectF &box, const QColor &colour)
{
    withPainter(painter, [&] {
        const qreal stroke = strokeWidth(box) * 0.6;
        const qreal gap = box.width() * 0.09;
        // Three cells, two gaps and half a stroke at either edge fill the box exactly. For a width
        // of 100 the stroke is 6, the gap 9 and the cell 25.33; the last cell ends at 97, and its
        // outer half stroke at 100.
        const qreal cell = (box.width() - 2 * gap - stroke) / 3;
        painter.setPen(QPen(colour, stroke));
        painter.setBrush(Qt::NoBrush);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column) {
                const QRectF square(box.left() + stroke / 2 + column * (cell + gap),
                    box.top() + stroke / 2 + row * (cell + gap), cell, cell);
                painter.drawRoundedRect(square, cell * 0.22, cell * 0.22);
            }
        }
    });
}

} // namespace SymbolGlyph
