/*
 * Splits the drawing of a pixmap into pieces that cover few device lines, and finds the rectangle
 * of an image that holds visible pixels. The drawing's height in device lines is measured from the
 * painter's device transform first: short ones go straight through, taller ones become a grid
 * whose pieces each take the matching part of the source. Neither function keeps state between
 * calls.
 */
#include "pages/PixmapTiles.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace PixmapTiles {

namespace {

// Device lines a tile may cover, with room below the engine's threshold of 96.
constexpr double linesPerTile = 88;

} // namespace

void draw(QPainter &painter, const QRectF &target, const QPixmap &pixmap, const QRectF &source)
{
    if (target.isEmpty() || source.isEmpty())
        return;
    // A rectangle w × h of the painter's coordinates covers w · |m12| + h · |m22| device lines.
    const QTransform device = painter.deviceTransform();
    const double acrossLines = std::abs(device.m12());
    const double downLines = std::abs(device.m22());
    if (target.width() * acrossLines + target.height() * downLines < linesPerTile) {
        painter.drawPixmap(target, pixmap, source);
        return;
    }
    // Turned pictures are cut into squares, the others into bands of full width.
    const bool turned = target.width() * acrossLines >= 1;
    // A square of side s covers s · (|m12| + |m22|) lines. Turned by 45 degrees at scale 1, the
    // side is 88 / 1.414, about 62, so a 200 × 200 target becomes 4 × 4 tiles of 50, each some 71
    // lines high.
    const double side
        = turned ? linesPerTile / (acrossLines + downLines) : linesPerTile / std::max(downLines, 1e-9);
    const int columns = turned ? std::max(1, int(std::ceil(target.width() / side))) : 1;
    const int rows = std::max(1, int(std::ceil(target.height() / side)));
    const double scaleX = source.width() / target.width();
    const double scaleY = source.height() / target.height();
    for (int row = 0; row < rows; ++row) {
        // Both edges come from the row number, not a running sum, so a tile's bottom equals the
        // next one's top exactly.
        const double top = target.top() + target.height() * row / rows;
        const double bottom = target.top() + target.height() * (row + 1) / rows;
        for (int column = 0; column < columns; ++column) {
            const double left = target.left() + target.width() * column / columns;
            const double right = target.left() + target.width() * (column + 1) / columns;
            const QRectF tile(QPointF(left, top), QPointF(right, bottom));
            const QRectF tileSource(source.left() + (left - target.left()) * scaleX,
                source.top() + (top - target.top()) * scaleY, tile.width() * scaleX, tile.height() * scaleY);
            painter.drawPixmap(tile, pixmap, tileSource);
        }
    }
}

QRect inkedPart(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image.rect();
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int left = pixels.width();
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        // Premultiplied: a transparent pixel is all zero.
        const auto *line = reinterpret_cast<const quint32 *>(pixels.constScanLine(y));
        int first = 0;
        while (first < pixels.width() && !line[first])
            ++first;
        if (first == pixels.width())
            continue;
        int last = pixels.width() - 1;
        // Needs no bounds check: the pixel at first is not zero and stops it.
        while (!line[last])
            --last;
        left = std::min(left, first);
        right = std::max(right, last);
        if (top < 0)
            top = y;
        bottom = y;
    }
    if (right < 0)
        return {};
    // Both corners are inclusive: ink in columns 0 to 3 of 10 grows to -1 to 4, then is clipped to
    // 0 to 4.
    return QRect(QPoint(left - 1, top - 1), QPoint(right + 1, bottom + 1)).intersected(image.rect());
}

} // namespace PixmapTiles
