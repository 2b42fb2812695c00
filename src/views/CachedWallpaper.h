#pragma once

#include "views/LauncherWallpaper.h"

#include <QImage>
#include <QRectF>

#include <optional>

class QPainter;

// A LauncherWallpaper rendered once for one placement and drawn from that rendering, so
// that a repaint of the launcher's background (every frame of a page transition, where the
// pages above are not opaque) costs one copy of the exposed pixels instead of scaling a
// screen-sized picture again. Lives in the view that draws it.
class CachedWallpaper
{
public:
    // Paints `wallpaper` laid out over `layout` and shown only inside `visible` (both in the
    // painter's coordinates), rendering it anew only when the wallpaper, either rectangle or
    // the device's pixel ratio changed since the last call.
    void paint(
        QPainter &painter, const LauncherWallpaper &wallpaper, const QRectF &layout, const QRectF &visible);

    // Drops the rendering (the next paint renders again).
    void clear();

    // The number of renderings made so far.
    int renderCount() const { return m_renderCount; }

private:
    struct Placement
    {
        LauncherWallpaper wallpaper;
        QRectF layout;
        QRectF visible;
        qreal pixelRatio = 1;
        friend bool operator==(const Placement &, const Placement &) = default;
    };

    std::optional<Placement> m_placement;
    QImage m_rendering;
    int m_renderCount = 0;
};
