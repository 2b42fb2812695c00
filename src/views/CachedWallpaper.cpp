/*
 * Draws a wallpaper either by copying one stored image or by letting the wallpaper paint itself.
 * paint() goes through prepare() to render() when the requested placement differs from the stored
 * one; with rendering switched off it goes to paintWithoutRendering(). m_placement and m_rendering
 * are set and dropped together, so a set placement means that the image fits it.
 */
#include "views/CachedWallpaper.h"

#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

qreal pixelRatioOf(const QPainter &painter)
{
    // A painter that is not active has no device and counts as ratio 1.
    return painter.device() ? painter.device()->devicePixelRatioF() : 1;
}

} // namespace

void CachedWallpaper::paint(
    QPainter &painter, const LauncherWallpaper &wallpaper, const QRectF &layout, const QRectF &visible)
{
    const QRectF shown = layout & visible;
    if (shown.isEmpty())
        return;
    if (!m_keepsRendering) {
        // Out of date, it would only stand beside the next one.
        if (m_placement != Placement {wallpaper, layout, shown, pixelRatioOf(painter)})
            clear();
        paintWithoutRendering(painter, wallpaper, layout, visible);
        return;
    }
    prepare(wallpaper, layout, visible, pixelRatioOf(painter));
    painter.drawImage(shown.topLeft(), m_rendering);
}

void CachedWallpaper::paintWithoutRendering(
    QPainter &painter, const LauncherWallpaper &wallpaper, const QRectF &layout, const QRectF &visible) const
{
    const QRectF shown = layout & visible;
    if (shown.isEmpty())
        return;
    // An empty m_placement equals no placement, so a null image is never drawn from here.
    if (m_placement == Placement {wallpaper, layout, shown, pixelRatioOf(painter)}) {
        painter.drawImage(shown.topLeft(), m_rendering);
        return;
    }
    painter.save();
    // Narrows the caller's clip instead of replacing it. The wallpaper is still laid out over the
    // whole of `layout`, so clipping does not change its scale.
    painter.setClipRect(shown, Qt::IntersectClip);
    wallpaper.paint(painter, layout);
    painter.restore();
}

void CachedWallpaper::prepare(
    const LauncherWallpaper &wallpaper, const QRectF &layout, const QRectF &visible, qreal pixelRatio)
{
    const QRectF shown = layout & visible;
    if (!m_keepsRendering || shown.isEmpty())
        return;
    const Placement placement {wallpaper, layout, shown, pixelRatio};
    if (m_placement != placement)
        render(placement);
}

void CachedWallpaper::render(const Placement &placement)
{
    const LauncherWallpaper &wallpaper = placement.wallpaper;
    const QRectF &shown = placement.visible;
    // Opaque unless the picture itself is not: the raster engine copies opaque pixels
    // without blending them.
    const bool translucent = wallpaper.showsPicture() && wallpaper.image()->hasAlphaChannel();
    // The old rendering goes first: two screen-sized pictures at once would raise the
    // process's peak memory for nothing.
    m_rendering = QImage();
    // Rounded up so that a partly covered last pixel has room: 100.5 points at a ratio of 1.5 are
    // 150.75, so 151 pixels.
    m_rendering = QImage(std::ceil(shown.width() * placement.pixelRatio),
        std::ceil(shown.height() * placement.pixelRatio),
        translucent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // Set before the painter opens, which then works in points as the caller's does.
    m_rendering.setDevicePixelRatio(placement.pixelRatio);
    m_rendering.fill(Qt::transparent);
    QPainter rendering(&m_rendering);
    // Puts the corner of the shown part at the image's origin: with `shown` starting at x 200, the
    // wallpaper's point 200 lands in column 0.
    rendering.translate(-shown.topLeft());
    wallpaper.paint(rendering, placement.layout);
    rendering.end();
    m_placement = placement;
    ++m_renderCount;
}

void CachedWallpaper::clear()
{
    m_placement.reset();
    m_rendering = QImage();
}

void CachedWallpaper::setKeepsRendering(bool keeps)
{
    // Switching off drops nothing by itself; the next paint() with another placement does.
    m_keepsRendering = keeps;
}
