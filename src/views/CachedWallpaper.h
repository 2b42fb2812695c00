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

    // Paints what paint() would, without making a rendering: from the rendering when that
    // is up to date, else drawn by the wallpaper itself (the first frame after the rendering
    // was let go need not wait for a screen-sized one).
    void paintWithoutRendering(QPainter &painter, const LauncherWallpaper &wallpaper, const QRectF &layout,
        const QRectF &visible) const;

    // Makes the rendering that paint() would draw for the same arguments on a device of
    // `pixelRatio`, without painting, unless it is up to date or no rendering is kept.
    void prepare(
        const LauncherWallpaper &wallpaper, const QRectF &layout, const QRectF &visible, qreal pixelRatio);

    // Drops the rendering (the next paint renders again).
    void clear();

    // Whether paint() makes a rendering when it has none that is up to date (the default).
    // While not, paint() draws from a rendering that is up to date and otherwise lets it go
    // and draws the wallpaper itself: for a window shown only through pictures taken of it
    // now and then, where a fresh screen-sized rendering would cost those frames more than
    // it saves. A rendering that stays up to date is kept either way: it is made once for
    // a picture and a screen, not again for every show.
    void setKeepsRendering(bool keeps);
    bool keepsRendering() const { return m_keepsRendering; }
    // Whether a rendering is held, up to date or not.
    bool holdsRendering() const { return !m_rendering.isNull(); }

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

    void render(const Placement &placement);

    std::optional<Placement> m_placement;
    QImage m_rendering;
    int m_renderCount = 0;
    bool m_keepsRendering = true;
};
