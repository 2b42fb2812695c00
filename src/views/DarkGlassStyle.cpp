/*
 * Draws the indicators of check boxes and radio buttons itself and leaves other primitives to
 * Fusion. drawPrimitive() picks out the two indicator elements and hands them to paintIndicator(),
 * which takes shape, fill and mark from the option's state flags and palette. Controls share one
 * instance from shared(), and restyles() names the widget classes whose indicators are drawn here,
 * so the two have to change together.
 */
#include "views/DarkGlassStyle.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The accent fill, the mark and the outline of a box at `rect`.
void paintIndicator(QPainter &painter, const QStyleOption &option, QStyle::PrimitiveElement element)
{
    const bool round = element == QStyle::PE_IndicatorRadioButton;
    // The partly checked state counts as chosen too: it gets the accent fill, but a dash for its
    // mark.
    const bool partly = option.state & QStyle::State_NoChange;
    const bool chosen = partly || (option.state & QStyle::State_On);
    const bool pressed = option.state & QStyle::State_Sunken;
    // Colours come from the active group whatever the widget's state; a disabled box is shown by
    // the opacity below instead.
    const QColor ink = option.palette.color(QPalette::Active, QPalette::WindowText);
    // The whole pixels the box covers, so that its outline lies on pixel centres.
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    // The largest centred square: an option rectangle of 18 by 14 gives a box of 17 by 13 and a
    // side of 13.
    const qreal side = std::min(box.width(), box.height());
    const QRectF square(box.center() - QPointF(side, side) / 2, QSizeF(side, side));
    QPainterPath shape;
    if (round)
        shape.addEllipse(square);
    else
        shape.addRoundedRect(square, side * 0.22, side * 0.22);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!(option.state & QStyle::State_Enabled))
        painter.setOpacity(0.45);
    if (chosen) {
        QColor accent = option.palette.color(QPalette::Active, QPalette::Highlight);
        if (pressed)
            accent = accent.lighter(115);
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawPath(shape);
    } else {
        QColor fill = ink;
        fill.setAlphaF(pressed ? 0.22f : 0.1f);
        QColor outline = ink;
        outline.setAlphaF(float(DarkGlassStyle::kOutlineOpacity));
        painter.setPen(QPen(outline, 1));
        painter.setBrush(fill);
        painter.drawPath(shape);
    }
    // Focus alone draws no ring; the keyboard flag has to be set as well.
    if (option.state & QStyle::State_HasFocus && option.state & QStyle::State_KeyboardFocusChange) {
        QColor ring = option.palette.color(QPalette::Active, QPalette::Highlight);
        ring.setAlphaF(0.6f);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // Grows the shape about its own centre, as the last transform named is applied first. A
        // side of 13 becomes 16, so the ring's line runs 1.5 outside each edge.
        painter.drawPath(QTransform()
                             .translate(square.center().x(), square.center().y())
                             .scale((side + 3) / side, (side + 3) / side)
                             .translate(-square.center().x(), -square.center().y())
                             .map(shape));
    }
    const QColor mark(Qt::white);
    // The order matters: a partly checked box is also `chosen`, so its dash has to be tested
    // before the tick.
    if (round && chosen) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(mark);
        painter.drawEllipse(square.center(), side * 0.2, side * 0.2);
    } else if (partly) {
        // The line grows with the box but stays at least 1.5 wide: a side of 20 gives 2.8, a side
        // of 10 would give 1.4 and takes 1.5.
        painter.setPen(QPen(mark, std::max(1.5, side * 0.14), Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(square.left() + side * 0.28, square.center().y()),
            QPointF(square.right() - side * 0.28, square.center().y()));
    } else if (chosen) {
        painter.setPen(QPen(mark, std::max(1.5, side * 0.14), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        QPainterPath check;
        // Corners as fractions of the side: at 20 the tick runs from (5, 10.4) down to (8.6, 14)
        // and up to (15.2, 6).
        check.moveTo(square.left() + side * 0.25, square.top() + side * 0.52);
        check.lineTo(square.left() + side * 0.43, square.top() + side * 0.7);
        check.lineTo(square.left() + side * 0.76, square.top() + side * 0.3);
        painter.drawPath(check);
    }
    painter.restore();
}

} // namespace

DarkGlassStyle::DarkGlassStyle()
    // Fusion by name: a proxy without a base would make one of the desktop's own style.
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

DarkGlassStyle *DarkGlassStyle::shared()
{
    // Owned by the application object, so that it goes before the application's style does.
    static QPointer<DarkGlassStyle> style;
    // The QPointer turns null when the application object deletes the style, so this never returns
    // a dangling pointer.
    if (!style) {
        style = new DarkGlassStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

bool DarkGlassStyle::restyles(const QWidget *widget)
{
    // A null widget fails both casts and gives false.
    return qobject_cast<const QCheckBox *>(widget) || qobject_cast<const QRadioButton *>(widget);
}

void DarkGlassStyle::drawPrimitive(
    PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    // Without an option or a painter the call goes on to the base, as paintIndicator()
    // dereferences both.
    if ((element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton) && option && painter) {
        paintIndicator(*painter, *option, element);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
