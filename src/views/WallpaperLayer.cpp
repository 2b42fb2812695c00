#include "views/WallpaperLayer.h"

#include <QPainter>
#include <QTimer>

namespace {

// How long after it is kept again the rendering is made: past the frame that ends a fade,
// so that the frames around it do not wait for a screen-sized rendering.
constexpr int prepareDelayMs = 250;

} // namespace

WallpaperLayer::WallpaperLayer(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WallpaperLayer::setWallpaper(const LauncherWallpaper &wallpaper, QSizeF screenSize)
{
    if (m_wallpaper == wallpaper && m_screenSize == screenSize)
        return;
    m_wallpaper = wallpaper;
    m_screenSize = screenSize;
    update();
}

void WallpaperLayer::setKeepsRendering(bool keeps)
{
    if (keeps == m_cache.keepsRendering())
        return;
    m_cache.setKeepsRendering(keeps);
    m_renderingDue = keeps;
    if (keeps)
        QTimer::singleShot(prepareDelayMs, this, &WallpaperLayer::prepareRendering);
}

void WallpaperLayer::prepareRendering()
{
    if (!m_renderingDue)
        return;
    m_renderingDue = false;
    if (isVisible())
        m_cache.prepare(m_wallpaper, layout(), QRectF(rect()), devicePixelRatioF());
}

void WallpaperLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_renderingDue)
        m_cache.paintWithoutRendering(painter, m_wallpaper, layout(), QRectF(rect()));
    else
        m_cache.paint(painter, m_wallpaper, layout(), QRectF(rect()));
}
