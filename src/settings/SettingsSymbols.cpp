/*
 * Draws each symbol from coordinates given as fractions of its box, so one description serves
 * every size. The outlined symbols share a pen whose width also follows the box, while the check
 * mark is a single filled shape. Each drawing function saves the painter first and restores it
 * last, and pixmap() runs any of them on a transparent picture.
 */
#include "settings/SettingsSymbols.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace SettingsSymbols {

namespace {

// Outlines are this share of the symbol's side (a regular weight).
constexpr qreal kStroke = 0.085;

// Sets up `painter` to outline in `colour` for a symbol in `box`.
void outline(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so half its width, 0.0425 of the side, falls outside it.
    // Shapes must stay at least that far from the box's edge or they are cut off in a pixmap.
    QPen pen(colour, box.width() * kStroke);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
}

// A point of `box` given in fractions of its side.
QPointF at(const QRectF &box, qreal x, qreal y)
{
    return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
}

QRectF part(const QRectF &box, qreal x, qreal y, qreal width, qreal height)
{
    return QRectF(at(box, x, y), QSizeF(width * box.width(), height * box.height()));
}

} // namespace

QPixmap pixmap(const Symbol &symbol, qreal side, const QColor &colour, qreal pixelRatio)
{
    // Rounded up so that a fractional ratio loses no edge: 14 points at 1.25 are 17.5 pixels and
    // take 18.
    const int pixels = int(std::ceil(side * pixelRatio));
    QPixmap picture(pixels, pixels);
    picture.fill(Qt::transparent);
    // Set before the painter opens, so that the symbol is drawn in points and the ratio scales it
    // to the pixels.
    picture.setDevicePixelRatio(pixelRatio);
    QPainter painter(&picture);
    symbol(painter, QRectF(0, 0, side, side), colour);
    return picture;
}

void squareStack(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.save();
    outline(painter, box, colour);
    const QRectF front = part(box, 0.1, 0.32, 0.8, 0.6);
    painter.drawRoundedRect(front, box.width() * 0.1, box.width() * 0.1);
    painter.drawLine(at(box, 0.2, 0.2), at(box, 0.8, 0.2));
    painter.drawLine(at(box, 0.3, 0.08), at(box, 0.7, 0.08));
    painter.restore();
}

void externalDrive(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.save();
    outline(painter, box, colour);
    const QRectF body = part(box, 0.06, 0.28, 0.88, 0.44);
    painter.drawRoundedRect(body, box.width() * 0.1, box.width() * 0.1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const qreal light = box.width() * 0.09;
    // The light's size is a radius here, so the dot is 0.18 of the side across.
    painter.drawEllipse(at(box, 0.76, 0.5), light, light);
    painter.restore();
}

void folder(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.save();
    outline(painter, box, colour);
    QPainterPath path;
    path.moveTo(at(box, 0.06, 0.82));
    path.lineTo(at(box, 0.06, 0.2));
    path.lineTo(at(box, 0.38, 0.2));
    // The slope from 0.38 to 0.48 steps down from the folder's tab to the lower top edge of its
    // body.
    path.lineTo(at(box, 0.48, 0.32));
    path.lineTo(at(box, 0.94, 0.32));
    path.lineTo(at(box, 0.94, 0.82));
    path.closeSubpath();
    painter.drawPath(path);
    painter.drawLine(at(box, 0.06, 0.42), at(box, 0.94, 0.42));
    painter.restore();
}

void minusCircle(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.save();
    outline(painter, box, colour);
    // Half the stroke is added so that the ring's outer edge, not its centre line, lies 0.06 of
    // the side inside the box.
    const qreal inset = box.width() * (0.06 + kStroke / 2);
    painter.drawEllipse(box.adjusted(inset, inset, -inset, -inset));
    painter.drawLine(at(box, 0.3, 0.5), at(box, 0.7, 0.5));
    painter.restore();
}

void checkmarkCircleFill(QPainter &painter, const QRectF &box, const QColor &colour)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath disc;
    disc.addEllipse(
        box.adjusted(box.width() * 0.04, box.width() * 0.04, -box.width() * 0.04, -box.width() * 0.04));
    QPainterPath check;
    check.moveTo(at(box, 0.3, 0.52));
    check.lineTo(at(box, 0.44, 0.66));
    check.lineTo(at(box, 0.7, 0.36));
    QPainterPathStroker stroker;
    stroker.setWidth(box.width() * 0.11);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The stroker turns the open check line into an area, which is taken out of the disc. The
    // background shows through the mark, so no second colour is needed.
    painter.fillPath(disc.subtracted(stroker.createStroke(check)), colour);
    painter.restore();
}

} // namespace SettingsSymbols
