/*
 * Paints a round button with a cross at a frame given in the parent's coordinates, in a widget
 * placed with room around that frame. The setters store frame, motion and opacity and ask for a
 * repaint only when the value changes. The motion moves the picture alone: presses are tested
 * against the unmoved frame.
 */
#include "pages/RemovalBadge.h"

#include "pages/IconCellMetrics.h"

#include <QPainter>
#include <QPen>

RemovalBadge::RemovalBadge(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

void RemovalBadge::setFrame(const QRectF &frame)
{
    if (frame == m_frame)
        return;
    m_frame = frame;
    setGeometry(IconCellMetrics::overflowGeometry(frame, kPaintRoom));
    update();
}

void RemovalBadge::setMotion(const QTransform &motion)
{
    if (motion == m_motion)
        return;
    m_motion = motion;
    update();
}

void RemovalBadge::setPresentedOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

bool RemovalBadge::hitButton(const QPoint &position) const
{
    // Qt hands the position in whole points; the frame is in the parent's coordinates.
    return IconCellMetrics::contains(
        IconCellMetrics::badgeHitFrame(m_frame), QPointF(position) + QPointF(pos()));
}

void RemovalBadge::paintBadge(QPainter &painter, const QRectF &frame, bool pressed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal level = pressed ? 0.88 : 0.96;
    painter.setBrush(QColor::fromRgbF(float(level), float(level), float(level)));
    QPen rim(QColor::fromRgbF(0, 0, 0, 0.08f));
    rim.setWidthF(0.5);
    painter.setPen(rim);
    // The inset of 0.5 keeps the rim, which reaches 0.25 beyond the ellipse's outline, inside the
    // frame.
    painter.drawEllipse(frame.adjusted(0.5, 0.5, -0.5, -0.5));

    const qreal d = frame.width() * 0.16;
    const QPointF c = frame.center();
    QPen cross(QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    cross.setWidthF(1.7);
    cross.setCapStyle(Qt::RoundCap);
    painter.setPen(cross);
    painter.drawLine(QPointF(c.x() - d, c.y() - d), QPointF(c.x() + d, c.y() + d));
    painter.drawLine(QPointF(c.x() - d, c.y() + d), QPointF(c.x() + d, c.y() - d));
    painter.restore();
}

void RemovalBadge::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    // The motion applies first, in the parent's coordinates, then the shift into the widget's own:
    // without motion and with the widget at (6, 6), the parent's point (10, 10) lands at (4, 4).
    painter.setTransform(m_motion * QTransform::fromTranslate(-x(), -y()));
    paintBadge(painter, m_frame, isDown());
}
