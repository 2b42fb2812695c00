/*
 * Draws the uninstall symbols as vector shapes whose coordinates are fractions of the box's width,
 * so one description serves every size. Outlines take their pen from strokeFor(), filled parts are
 * painted without a pen, and the two folders share one path. Painter changes made here sit between
 * save() and restore(). Only the width is used as the unit, so a box that is not square does not
 * stretch the shapes. The worked numbers below assume a box of side 100 at the origin.
 */
#include "views/UninstallSymbols.h"

#include "views/SymbolGlyph.h"

#include <QPainter>
#include <QPainterPath>

namespace UninstallSymbols {
namespace {

// The body spans (6, 22) to (94, 84). The tab runs along the top to x = 40, slopes down to (48,
// 30), and the rest of the top edge continues at y = 30. Closing the path completes the left side.
QPainterPath folderPath(const QRectF &box)
{
    const qreal s = box.width();
    const QRectF body(box.left() + 0.06 * s, box.top() + 0.22 * s, 0.88 * s, 0.62 * s);
    QPainterPath path;
    path.moveTo(body.left(), body.top() + 0.1 * s);
    path.lineTo(body.left(), body.top());
    path.lineTo(body.left() + 0.34 * s, body.top());
    path.lineTo(body.left() + 0.42 * s, body.top() + 0.08 * s);
    path.lineTo(body.right(), body.top() + 0.08 * s);
    path.lineTo(body.right(), body.bottom());
    path.lineTo(body.left(), body.bottom());
    path.closeSubpath();
    return path;
}

// The width grows with the box but never drops below 1, so small symbols stay visible: a side of
// 34 gives 2.55, while a side of 10 would give 0.75 and is raised to 1.
QPen strokeFor(const QRectF &box, const QColor &colour)
{
    QPen pen(colour, std::max(1.0, box.width() * 0.075));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

} // namespace

void folder(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeFor(box, colour));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(folderPath(box));
    painter.restore();
}

// Without a pen the shape ends exactly on the path, so it is slightly smaller than the outlined
// folder, whose stroke reaches half its width beyond.
void folderFill(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(folderPath(box));
    painter.restore();
}

void doc(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const qreal s = box.width();
    const QRectF page(box.left() + 0.2 * s, box.top() + 0.08 * s, 0.6 * s, 0.84 * s);
    const qreal fold = 0.2 * s;
    QPainterPath path;
    // The page spans (20, 8) to (80, 92) with its corner cut from (60, 8) to (80, 28). The second,
    // open part draws the flap through (60, 28); with no brush set, it stays a line.
    path.moveTo(page.left(), page.top());
    path.lineTo(page.right() - fold, page.top());
    path.lineTo(page.right(), page.top() + fold);
    path.lineTo(page.right(), page.bottom());
    path.lineTo(page.left(), page.bottom());
    path.closeSubpath();
    path.moveTo(page.right() - fold, page.top());
    path.lineTo(page.right() - fold, page.top() + fold);
    path.lineTo(page.right(), page.top() + fold);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeFor(box, colour));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void infoCircle(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const qreal s = box.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeFor(box, colour));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box.adjusted(0.08 * s, 0.08 * s, -0.08 * s, -0.08 * s));
    const QPointF centre = box.center();
    // The stem runs from y = 48 to 72 and the dot is centred at y = 30. The pen is switched off
    // before the dot, or half the stroke would enlarge its radius of 6.
    painter.drawLine(QPointF(centre.x(), centre.y() - 0.02 * s), QPointF(centre.x(), centre.y() + 0.22 * s));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(centre.x(), centre.y() - 0.2 * s), 0.06 * s, 0.06 * s);
    painter.restore();
}

void checkmarkCircleFill(QPainter &painter, const QRectF &box, const QColor &colour)
{
    const qreal s = box.width();
    QPainterPath disc;
    disc.addEllipse(box.adjusted(0.06 * s, 0.06 * s, -0.06 * s, -0.06 * s));
    QPainterPath tick;
    tick.moveTo(box.left() + 0.3 * s, box.top() + 0.52 * s);
    tick.lineTo(box.left() + 0.45 * s, box.top() + 0.66 * s);
    tick.lineTo(box.left() + 0.71 * s, box.top() + 0.36 * s);
    // The tick is an open line without an area, so the stroker first turns it into a shape 10
    // wide. Subtracting that from the disc leaves a real hole through which the background shows,
    // whatever its colour.
    QPainterPathStroker stroker;
    stroker.setWidth(0.1 * s);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(disc.subtracted(stroker.createStroke(tick)));
    painter.restore();
}

void exclamationMagnifier(QPainter &painter, const QRectF &box, const QColor &colour)
{
    SymbolGlyph::magnifyingGlass(painter, box, colour);
    const qreal s = box.width();
    // The lens of the magnifying glass sits in the upper left part of the box.
    const QPointF lens(box.left() + 0.42 * s, box.top() + 0.42 * s);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(strokeFor(box, colour));
    // With the lens centred at (42, 42), the bar runs from y = 25 to 45 and the dot sits at y = 56
    // with a radius of 4.5. These offsets must move together with the lens position if the glass
    // is ever drawn differently.
    painter.drawLine(QPointF(lens.x(), lens.y() - 0.17 * s), QPointF(lens.x(), lens.y() + 0.03 * s));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(lens.x(), lens.y() + 0.14 * s), 0.045 * s, 0.045 * s);
    painter.restore();
}

} // namespace UninstallSymbols
