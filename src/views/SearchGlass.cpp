/*
 * Paints a tinted capsule with a thin rim. The static paint() does all the drawing for whatever
 * painter it is given, and the widget's paintEvent() calls it with its own bounds.
 */
#include "views/SearchGlass.h"

#include "views/GlassMetrics.h"
#include "views/LauncherInk.h"

#include <QPainter>

#include <algorithm>

QColor SearchGlass::fill()
{
    return QColor(20, 20, 24, 112);
}

void SearchGlass::paint(QPainter &painter, const QRectF &rect, qreal opacity)
{
    if (opacity <= 0 || rect.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied into the painter's own opacity, so 0.5 on a painter already at 0.5 gives 0.25.
    painter.setOpacity(painter.opacity() * std::min(opacity, qreal(1)));
    const QPainterPath capsule = GlassMetrics::capsule(rect);
    painter.fillPath(capsule, fill());
    // A faint rim, as the thin material has against a darker picture.
    painter.setPen(QPen(LauncherInk::white(0.08), 1));
    // Half a point inwards keeps the one-point stroke inside `rect`.
    painter.drawPath(GlassMetrics::capsule(rect.adjusted(0.5, 0.5, -0.5, -0.5)));
    painter.restore();
}

SearchGlass::SearchGlass(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SearchGlass::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()));
}
