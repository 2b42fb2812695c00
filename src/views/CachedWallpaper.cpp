#include "views/CachedWallpaper.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

void CachedWallpaper::paint(
    QPainter &painter, const LauncherWallpaper &wallpaper, const QRectF &layout, const QRectF &visible)
{
    const QRectF shown = layout & visible;
    if (shown.isEmpty())
        return;
    const qreal pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1;
    const Placement placement {wallpaper, layout, shown, pixelRatio};
    if (m_placement != placement) {
        // Opaque unless the picture itself is not: the raster engine copies opaque
        // pixels without blending them.
        const bool translucent = wallpaper.showsPicture() && wallpaper.image()->hasAlphaChannel();
        // The old rendering goes first: two screen-sized pictures at once would raise the
        // process's peak memory for nothing.
        m_rendering = QImage();
        m_rendering = QImage(std::ceil(shown.width() * pixelRatio), std::ceil(shown.height() * pixelRatio),
            translucent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
        m_rendering.setDevicePixelRatio(pixelRatio);
        m_rendering.fill(Qt::transparent);
        QPainter rendering(&m_rendering);
        rendering.translate(-shown.topLeft());
        wallpaper.paint(rendering, layout);
        rendering.end();
        m_placement = placement;
        ++m_renderCount;
    }
    painter.drawImage(shown.topLeft(), m_rendering);
}

void CachedWallpaper::clear()
{
    m_placement.reset();
    m_rendering = QImage();
}
