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

    // Whether the layer makes a rendering when it has none that is up to date (the default):
    // see CachedWallpaper. A rendering made once stays while the wallpaper and the screen
    // stay the same, so the launcher's next show and hide render nothing. Kept again, a
    // missing or stale rendering is made a quarter of a second later while the layer is
    // visible, so that later frames that show the wallpaper only copy it; a paint before then
    // draws the wallpaper itself, since the screen-sized rendering would cost that frame
    // several times as much (the first frame of the launcher's start among them).
    void setKeepsRendering(bool keeps);
    bool keepsRendering() const { return m_cache.keepsRendering(); }
    // Kept again, and the rendering not looked at yet.
    bool isRenderingDue() const { return m_renderingDue; }
    // Whether a rendering is held.
    bool holdsRendering() const { return m_cache.holdsRendering(); }
    // The number of renderings made so far.
    int renderCount() const { return m_cache.renderCount(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF layout() const { return QRectF(QPointF(0, 0), m_screenSize); }
    void prepareRendering();

    LauncherWallpaper m_wallpaper;
    QSizeF m_screenSize;
    CachedWallpaper m_cache;
    // Kept again, and the rendering not made yet.
    bool m_renderingDue = false;
};
