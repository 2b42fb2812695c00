#include "views/WallpaperLayer.h"

#include <QPainter>
#include <QTimer>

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
    if (keeps)
        QTimer::singleShot(0, this, &WallpaperLayer::prepareRendering);
}

void WallpaperLayer::prepareRendering()
{
    if (isVisible())
        m_cache.prepare(m_wallpaper, layout(), QRectF(rect()), devicePixelRatioF());
}

void WallpaperLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_cache.paint(painter, m_wallpaper, layout(), QRectF(rect()));
}
