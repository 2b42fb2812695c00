#pragma once

#include "views/LauncherWallpaper.h"

#include <QFuture>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

class PageThumbnail;
class QPainter;

// What the page overview's cards show, painted into a card's rectangle: a page's miniature
// framed by a rounded border with its caption "第 n 页" below, or the add card's faint
// rounded field with a plus and "新增页面". Both fit a picture of the screen's shape into
// the card (OverviewMetrics::pictureRect).
namespace PageOverviewCards {

inline constexpr qreal kCornerRadius = 18;
inline constexpr int kCaptionFontSize = 13;

// The caption of page `index` (0-based): "第 1 页" for the first.
QString pageCaption(int index);
// The add card's caption.
QString addCaption();

// The height of a caption line.
qreal captionHeight();

// The page card of page `index`: the miniature clipped to a rounded rectangle, a border
// (bright and 2 wide on the current page, faint and 1 wide elsewhere) and a soft shadow;
// below it the caption, with a dot before it and in full white on the current page.
void paintPage(QPainter &painter, const QRectF &card, const PageThumbnail &thumbnail, int index, bool current,
    QSizeF screenSize);

// The add card.
void paintAdd(QPainter &painter, const QRectF &card, QSizeF screenSize);

// What every page card of one overview has in common, painted once and then copied into each
// card: the shadow with the miniature's ground (wallpaper, shade and capsule) cut to the
// rounded picture, and the two borders. A card then paints only its items and caption. The
// shared layers are copied pixel for pixel, so a card's painting looks exactly as paintPage()
// paints it; where it could not (a painter turned or scaled, another wallpaper), the card is
// painted by paintPage().
class SharedLayers
{
public:
    // For the cards of an overview on a screen of `screenSize` whose miniatures show
    // `wallpaper`.
    SharedLayers(QSizeF screenSize, LauncherWallpaper wallpaper);

    // Starts painting the layers for cards the size of `card`, painted there on a device of
    // `ratio`, before the first card asks for them, on a thread of Qt's global pool: the
    // overview's first frame lays out and paints its header meanwhile, and the raster engine
    // paints there without handing parts of each fill to other threads and waiting for them.
    // The cards take them if they are painted so; otherwise the layers are painted anew.
    void prepare(const QRectF &card, qreal ratio, const PageThumbnail &thumbnail);

    // paintPage() with the shared layers.
    void paintPage(
        QPainter &painter, const QRectF &card, const PageThumbnail &thumbnail, int index, bool current);

    QSizeF screenSize() const { return m_screenSize; }
    const LauncherWallpaper &wallpaper() const { return m_wallpaper; }
    // How many times the shared layers were painted, ahead of the cards or for them.
    int layerPaintings() const { return m_layerPaintings; }

private:
    // The layers for cards of one size at one place within a device pixel, on a device of one
    // pixel ratio.
    struct Layers
    {
        QSizeF cardSize;
        QPointF pixelOffset;
        qreal ratio = 1;
        // Where the layers lie relative to the card's top-left corner, in points.
        QPointF origin;
        QImage under;
        QImage border;
        QImage currentBorder;
    };

    template <typename Made>
    static bool fits(const Made &made, QSizeF cardSize, QPointF pixelOffset, qreal ratio)
    {
        return made.cardSize == cardSize && made.pixelOffset == pixelOffset && made.ratio == ratio;
    }
    const Layers &layers(QSizeF cardSize, QPointF pixelOffset, qreal ratio, const PageThumbnail &thumbnail);
    // The layers for cards of `cardSize` at `pixelOffset` on a device of `ratio`, over the
    // ground of `thumbnail`. Safe on any thread.
    static Layers paintLayers(QSizeF screenSize, qreal captionHeight, QSizeF cardSize, QPointF pixelOffset,
        qreal ratio, const PageThumbnail &thumbnail);

    QSizeF m_screenSize;
    LauncherWallpaper m_wallpaper;
    std::optional<Layers> m_layers;
    // The layers on their way, for cards of one size at one place within a device pixel.
    struct Preparing
    {
        QSizeF cardSize;
        QPointF pixelOffset;
        qreal ratio = 1;
        QFuture<Layers> layers;
    };
    std::optional<Preparing> m_preparing;
    int m_layerPaintings = 0;
};

} // namespace PageOverviewCards
