#include "views/WallpaperLayer.h"

#include <QPainter>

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

void WallpaperLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_cache.paint(painter, m_wallpaper, QRectF(QPointF(0, 0), m_screenSize), QRectF(rect()));
}
