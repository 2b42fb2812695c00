/*
 * Computes the rectangles of one icon cell from the sizes passed in, keeping no state of its own.
 * The results feed each other: artworkBounds() measures which fraction of an image is visible,
 * artworkRect() maps that fraction into the square from iconRect(), and badgeFrame() is placed by
 * the artwork rectangle.
 */
#include "pages/IconCellMetrics.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace IconCellMetrics {

QFont captionFont()
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(int(kCaptionFontSize));
    font.setWeight(QFont::Medium);
    return font;
}

QRect overflowGeometry(const QRectF &frame, qreal overflow)
{
    // The edges are rounded outward, not the size: a frame from 10.5 to 30.5 with 10 of overflow
    // spans 0.5 to 40.5 and becomes 0 to 41. A width of 40 counted from 0 would cut off the right
    // edge.
    const QRectF room = frame.adjusted(-overflow, -overflow, overflow, overflow);
    const int left = int(std::floor(room.left()));
    const int top = int(std::floor(room.top()));
    return QRect(left, top, int(std::ceil(room.right())) - left, int(std::ceil(room.bottom())) - top);
}

bool contains(const QRectF &rect, QPointF point)
{
    return point.x() >= rect.left() && point.x() < rect.right() && point.y() >= rect.top()
        && point.y() < rect.bottom();
}

QRectF iconRect(QSizeF bounds, qreal iconSize)
{
    const qreal side = std::min(iconSize, bounds.width());
    // The cell's height does not limit the side. Bounds of 100 by 120 with an icon size of 128
    // give a side of 100 at y = 120 - 100 - 4 = 16; a lower cell can push y below zero.
    return QRectF((bounds.width() - side) * 0.5, bounds.height() - side - kIconTopInset, side, side);
}

QRectF artworkRect(const QRectF &iconRect, const QRectF &artwork)
{
    const qreal side = iconRect.width();
    return QRectF(iconRect.x() + artwork.x() * side, iconRect.y() + artwork.y() * side,
        artwork.width() * side, artwork.height() * side);
}

QRectF folderContainerRect(const QRectF &iconRect)
{
    const qreal dx = iconRect.width() * 0.09;
    const qreal dy = iconRect.height() * 0.09;
    return iconRect.adjusted(dx, dy, -dx, -dy);
}

int folderState(bool isFolder, bool mergePreviewShows)
{
    return (isFolder ? 2 : 0) + (mergePreviewShows ? 1 : 0);
}

QRectF folderArtworkFrame(bool mergePreviewShows, const QRectF &container, const QRectF &base)
{
    if (!mergePreviewShows)
        return container;
    const qreal edge = std::max(base.width(), base.height()) + 24;
    const QPointF centre = base.center();
    return QRectF(centre.x() - edge / 2, centre.y() - edge / 2, edge, edge);
}

QRectF captionFrame(QSizeF bounds)
{
    const qreal width = std::min(kCaptionMaxWidth, bounds.width());
    return QRectF((bounds.width() - width) * 0.5, 0, width, kCaptionHeight);
}

QRectF captionRect(QSizeF bounds, qreal textWidth)
{
    const QRectF line = captionFrame(bounds);
    const qreal width = std::min(std::ceil(textWidth) + 4, line.width());
    return QRectF((bounds.width() - width) * 0.5, line.y(), width, kCaptionHeight);
}

QRectF badgeFrame(const QRectF &artworkRect)
{
    // The clamp takes over at the ends: artwork 60 wide would give 14.4 and gets 18, 90 gives
    // 21.6, and from 100 on it stays 24.
    const qreal edge = std::clamp(artworkRect.width() * 0.24, 18.0, 24.0);
    const QPointF centre(artworkRect.left() + 2, artworkRect.bottom() - 3);
    return QRectF(centre.x() - edge / 2, centre.y() - edge / 2, edge, edge);
}

QRectF badgeHitFrame(const QRectF &badgeFrame)
{
    return badgeFrame.adjusted(-2, -2, 2, 2);
}

QRectF iconHitRect(const QRectF &iconRect)
{
    return iconRect.adjusted(-1, -1, 1, 1);
}

QRectF thumbnailSlot(const QRectF &grid, int index)
{
    const qreal width = grid.width();
    const int column = index % 3;
    const int row = index / 3;
    // Rows are spaced by the width too, so the grid's height plays no part. Index 5 is column 2,
    // row 1.
    return QRectF(grid.left() + (0.13 + 0.27 * column) * width, grid.top() + (0.66 - 0.27 * row) * width,
        0.2 * width, 0.2 * width);
}

QRectF aspectFit(QSizeF content, const QRectF &frame)
{
    // A zero width or height counts as empty, which keeps the divisions below from dividing by
    // zero.
    if (content.isEmpty())
        return frame;
    const qreal scale = std::min(frame.width() / content.width(), frame.height() / content.height());
    const QSizeF fitted = content * scale;
    return QRectF(frame.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

QRectF artworkBounds(const QImage &image)
{
    if (image.isNull())
        return kDefaultArtwork;
    // This format fixes four bytes per pixel with alpha last, which the index 4 * x + 3 relies on.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const int w = pixels.width();
    const int h = pixels.height();
    // The box starts inside out, so an image without a visible enough pixel fails the check after
    // the loop.
    int minX = w;
    int maxX = 0;
    int minY = h;
    int maxY = 0;
    for (int y = 0; y < h; ++y) {
        const uchar *row = pixels.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            if (row[4 * x + 3] > 99) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    // For visible rows 10 to 79 of 100, the y below is (100 - 1 - 79) / 100 = 0.2 and the height
    // 0.7.
    if (minX >= maxX || minY >= maxY)
        return kDefaultArtwork;
    // Rows were counted from the top; the result's origin is the bottom-left.
    return QRectF(
        qreal(minX) / w, qreal(h - 1 - maxY) / h, qreal(maxX - minX + 1) / w, qreal(maxY - minY + 1) / h);
}

} // namespace IconCellMetrics
