#pragma once

#include "views/CachedWallpaper.h"
#include "views/LauncherWallpaper.h"

#include <QSizeF>
#include <QWidget>

// The bottom layer of the launcher window: the wallpaper laid out at the size of the screen
// from the window's top-left corner and clipped to the window. Drawn from a rendering that
// is made again only when the wallpaper or its placement changes.
class WallpaperLayer : public QWidget
{
    Q_OBJECT

public:
    explicit WallpaperLayer(QWidget *parent = nullptr);

    // Shows `wallpaper` laid out over a screen of `screenSize`.
    void setWallpaper(const LauncherWallpaper &wallpaper, QSizeF screenSize);

    const LauncherWallpaper &wallpaper() const { return m_wallpaper; }
    // The number of renderings made so far.
    int renderCount() const { return m_cache.renderCount(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    LauncherWallpaper m_wallpaper;
    QSizeF m_screenSize;
    CachedWallpaper m_cache;
};
