#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRectF>

class QPainter;

// Draws pixmaps under any affine transform the way QPainter::drawPixmap does, cut into tiles
// that each cover fewer than 96 lines of the device. The raster engine hands the drawing of
// 96 lines or more to its worker threads and waits for them; for pictures the size of an
// icon or a page's piece that hand-over costs far more than the drawing, most of all on a
// busy machine. Tiles drawn with one transform join without a seam.
namespace PixmapTiles {

// Draws the `source` part of `pixmap` (in its pixels) into `target` (in the painter's
// coordinates) with the painter's transform, opacity and hints.
void draw(QPainter &painter, const QRectF &target, const QPixmap &pixmap, const QRectF &source);

// The part of `image` that holds anything (in its pixels), grown by one transparent pixel on
// every side within the image: drawn smoothly in place of the whole picture under any
// transform it gives the same pixels up to the rounding of where samples fall, since every
// sample near its edge reads only transparent pixels either way. The whole image for a
// picture without transparency, an empty rectangle for a wholly transparent one.
QRect inkedPart(const QImage &image);

} // namespace PixmapTiles
