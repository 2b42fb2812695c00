#include "views/NativeGlassPanel.h"

#include "views/DarkGlassScope.h"
#include "views/GlassMaterial.h"
#include "views/GlassMetrics.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

NativeGlassPanel::NativeGlassPanel(qreal radius, NativeGlassPanelStyle style, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_style(style)
{
    DarkGlassScope::adopt(this);
    updateMask();
}

void NativeGlassPanel::setRadius(qreal radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    updateMask();
    update();
}

void NativeGlassPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    GlassMaterial::paint(
        painter, GlassMetrics::roundedRect(QRectF(rect()), m_radius), GlassMaterial::Kind::Panel, true);
}

void NativeGlassPanel::resizeEvent(QResizeEvent *event)
{
    updateMask();
    QWidget::resizeEvent(event);
}

void NativeGlassPanel::updateMask()
{
    // A widget's mask decides which widget a click finds, so the corners outside the
    // rounded shape belong to the widgets below. Pixels the antialiased edge touches at
    // all stay inside, so that the edge is drawn whole.
    const QPainterPath shape
        = GlassMetrics::roundedRect(QRectF(rect()).adjusted(-0.5, -0.5, 0.5, 0.5), m_radius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

// Every click that reaches the panel lies inside its shape (the mask keeps the others out)
// and ends here, so that no dim or background below ever sees it.
void NativeGlassPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void NativeGlassPanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void NativeGlassPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void NativeGlassPanel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
}
