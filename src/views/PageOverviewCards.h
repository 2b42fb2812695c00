#pragma once

#include "views/LauncherWallpaper.h"

#include <QFuture>
#include <QImage>
#include <QList>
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

// What every card of one overview has in common, painted once and then copied into each
// card: the shadow with the miniature's ground (wallpaper, shade and capsule) cut to the
// rounded picture, the two borders, and the add card's field with its plus. A card then
// paints only its items and caption. The shared layers are copied pixel for pixel, so a
// card's painting looks exactly as paintPage() or paintAdd() paints it; where it could not (a
// painter turned or scaled, another wallpaper), the card is painted by those.
class SharedLayers
{
public:
    // For the cards of an overview on a screen of `screenSize` whose miniatures show
    // `wallpaper`.
    SharedLayers(QSizeF screenSize, LauncherWallpaper wallpaper);
    SharedLayers(const SharedLayers &) = delete;
    SharedLayers &operator=(const SharedLayers &) = delete;

    // Starts painting the layers for cards the size of `card`, painted there on a device of
    // `ratio`, over the ground of `thumbnail`, before the first card asks for them: the
    // overview's first frame lays out and paints its header meanwhile. The cards take them if
    // they are painted so; otherwise the layers are painted anew.
    void prepare(const QRectF &card, qreal ratio, const PageThumbnail &thumbnail);

    // paintPage() and paintAdd() with the shared layers. The add card paints itself whole
    // until the page cards' layers are there or on their way.
    void paintPage(
        QPainter &painter, const QRectF &card, const PageThumbnail &thumbnail, int index, bool current);
    void paintAdd(QPainter &painter, const QRectF &card);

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
        QImage addField;

        bool fits(QSizeF size, QPointF offset, qreal deviceRatio) const
        {
            return cardSize == size && pixelOffset == offset && ratio == deviceRatio;
        }
    };
    // Layers whose parts are being painted on other threads.
    struct Painting
    {
        Layers layers;
        QList<QFuture<void>> parts;

        Layers finish();
    };

    // The layers for cards of `cardSize` at `pixelOffset` on a device of `ratio`: those painted
    // or on their way, or else none.
    const Layers *readyLayers(QSizeF cardSize, QPointF pixelOffset, qreal ratio);
    // As readyLayers(), painting them over the ground of `thumbnail` where there are none.
    const Layers &layers(QSizeF cardSize, QPointF pixelOffset, qreal ratio, const PageThumbnail &thumbnail);
    Painting startPainting(QSizeF cardSize, QPointF pixelOffset, qreal ratio, const PageThumbnail &thumbnail);

    QSizeF m_screenSize;
    LauncherWallpaper m_wallpaper;
    std::optional<Layers> m_layers;
    std::optional<Painting> m_preparing;
    int m_layerPaintings = 0;
};

} // namespace PageOverviewCards
