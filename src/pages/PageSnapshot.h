#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QTransform>

class QPainter;
class QWidget;

// A picture of one page as it shows at rest, with where it holds anything: moving pages are
// drawn from these instead of painting their widgets again. A page of icons is mostly
// transparent, so drawing only the parts that hold something saves most of the work, and
// the projective transforms of the flip are drawn piece by piece with affine maps, which the
// raster engine draws several times faster than projective ones.
class PageSnapshot
{
public:
    // No picture: draws nothing.
    PageSnapshot() = default;
    // The picture of `image` (premultiplied ARGB, its device pixel ratio set).
    explicit PageSnapshot(QImage image);

    // The picture of `page` with its children, on a transparent ground, at the device
    // pixel ratio of its screen.
    static PageSnapshot of(QWidget *page);

    bool isNull() const { return m_pixmap.isNull(); }
    const QPixmap &pixmap() const { return m_pixmap; }
    // The size of the page in points.
    QSizeF size() const;
    // Rectangles of the picture, in device pixels, that do not overlap and outside of which
    // it is transparent: the bounding boxes of touching squares of 16 pixels that hold
    // anything.
    const QList<QRect> &contentRects() const { return m_contentRects; }

    // Draws the picture with `placement` (from the page's coordinates to the painter's, in
    // points; projective maps included) at `opacity`, smoothly unless it is only moved.
    void draw(QPainter &painter, const QTransform &placement, double opacity) const;

    // The squares of `image` that hold a pixel that is not fully transparent, joined as
    // contentRects() describes.
    static QList<QRect> findContent(const QImage &image);

private:
    QPixmap m_pixmap;
    QList<QRect> m_contentRects;
};
