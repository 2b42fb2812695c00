#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QTransform>

class QPainter;
class QWidget;

// A picture of one page as it shows at rest, kept as the pieces that hold anything: moving
// pages are drawn from these instead of painting their widgets again. A page of icons is
// mostly transparent, so keeping and drawing only the parts that hold something saves most
// of the memory and the work, and the projective transforms of the flip are drawn piece by
// piece with affine maps, which the raster engine draws several times faster than
// projective ones.
class PageSnapshot
{
public:
    // No picture: draws nothing.
    PageSnapshot() = default;
    // The picture of `image` (its device pixel ratio set).
    explicit PageSnapshot(const QImage &image);

    // The picture of `page` with its children, on a transparent ground, at the device
    // pixel ratio of its screen. `canvas` is the memory it is painted in, made when it has
    // not the page's size: kept for the next picture it need not be mapped anew (it is left
    // transparent); dropping it frees it.
    static PageSnapshot of(QWidget *page, QImage &canvas);

    bool isNull() const { return m_size.isEmpty(); }
    // The size of the page in points.
    QSizeF size() const { return m_size; }
    // Where the pieces lie in the page's picture, in device pixels: rectangles that do not
    // overlap and outside of which the page is transparent, the bounding boxes of touching
    // squares of 16 pixels that hold anything.
    QList<QRect> contentRects() const;

    // Draws the picture with `placement` (from the page's coordinates to the painter's, in
    // points; projective maps included) at `opacity`, smoothly unless it is only moved.
    void draw(QPainter &painter, const QTransform &placement, double opacity) const;

    // The squares of `image` that hold a pixel that is not fully transparent, joined as
    // contentRects() describes.
    static QList<QRect> findContent(const QImage &image);

private:
    struct Piece
    {
        QRect source; // in the page's picture, device pixels
        QPixmap picture;
    };

    QSizeF m_size;
    qreal m_ratio = 1;
    QList<Piece> m_pieces;
};
