/*
 * Paints a glass shape behind a control's children and turns a left press and release inside that
 * shape into tapped(). One outline, worked out from the widget's current rectangle at each use,
 * serves both painting and hit testing, so the two still agree after a resize. The dark flag picks
 * the material and also switches clicks off.
 */
#include "views/NativeGlassSurface.h"

#include "views/DarkGlassScope.h"
#include "views/GlassMaterial.h"
#include "views/GlassMetrics.h"

#include <QMouseEvent>
#include <QPainter>

NativeGlassSurface::NativeGlassSurface(Shape shape, bool forceDark, QWidget *parent)
    : QWidget(parent)
    , m_shape(shape ? std::move(shape) : Shape(&GlassMetrics::capsule))
{
    setForceDark(forceDark);
}

void NativeGlassSurface::setForceDark(bool forceDark)
{
    m_forceDark = forceDark;
    if (forceDark)
        DarkGlassScope::adopt(this);
    else
        DarkGlassScope::release(this);
    update();
}

QPainterPath NativeGlassSurface::shapePath() const
{
    return m_shape(QRectF(rect()));
}

void NativeGlassSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    GlassMaterial::paint(
        painter, shapePath(), GlassMaterial::Kind::Regular, m_forceDark || GlassMaterial::isDark(palette()));
}

bool NativeGlassSurface::takesClick(QPointF point) const
{
    return !m_forceDark && shapePath().contains(point);
}

void NativeGlassSurface::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton && takesClick(event->position());
    // Acceptance ignores the button: a right press inside the shape stops here but starts no tap.
    event->setAccepted(takesClick(event->position()));
}

void NativeGlassSurface::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_pressed && event->button() == Qt::LeftButton && takesClick(event->position());
    m_pressed = false;
    event->setAccepted(takesClick(event->position()));
    if (tap)
        Q_EMIT tapped();
}
