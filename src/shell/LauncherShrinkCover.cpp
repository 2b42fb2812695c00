/*
 * Paints a still picture at a changing scale in place of the widgets below. begin() sets picture,
 * size and scale, setScale() then repaints for each new value, and end() drops the picture, which
 * is also what isCovering() looks at.
 */
#include "shell/LauncherShrinkCover.h"

#include <QPainter>

LauncherShrinkCover::LauncherShrinkCover(QWidget *window)
    : QWidget(window)
{
    // It paints every pixel it covers (transparent where the picture has shrunk away), so the
    // content beneath is not painted under it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void LauncherShrinkCover::begin(const QPixmap &picture)
{
    m_picture = picture;
    m_scale = 1;
    setGeometry(parentWidget()->rect());
    raise();
    show();
    update();
}

void LauncherShrinkCover::setScale(double scale)
{
    if (qFuzzyCompare(scale, m_scale))
        return;
    m_scale = scale;
    update();
}

void LauncherShrinkCover::end()
{
    hide();
    m_picture = QPixmap();
    m_scale = 1;
}

void LauncherShrinkCover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Source mode replaces the old pixels with transparent ones; blending would leave the
    // previous, larger frame showing around the picture.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    if (m_picture.isNull())
        return;
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = QSizeF(rect().size()) * m_scale;
    // At scale 0.9 in a 1000 by 800 window the picture is 900 by 720 at (50, 40).
    const QRectF target(QPointF(rect().width() - size.width(), rect().height() - size.height()) / 2, size);
    painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
}
