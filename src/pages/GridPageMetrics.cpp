/*
 * Computes tile places from page size, grid shape and icon size; the slot builds on the tile
 * centre, which builds on row gap and tile height, so all agree.
 */
#include "pages/GridPageMetrics.h"

#include <algorithm>

namespace GridPageMetrics {

qreal tileHeight(qreal iconSize)
{
    return iconSize + kCaptionBand;
}

QSizeF tileFrameSize(qreal iconSize, qreal minimumTileWidth)
{
    return QSizeF(std::max(minimumTileWidth, iconSize + 12), tileHeight(iconSize));
}

qreal rowGap(qreal pageHeight, int rows, qreal iconSize)
{
    // For a height of 824 and icon size 80, 5 rows give 800 / 5 − 114 = 46; 10 rows give −34,
    // raised to 12.
    return std::max((pageHeight - 2 * kTopMargin) / std::max(1, rows) - tileHeight(iconSize), kMinimumRowGap);
}

QPointF tileCentre(int index, QSizeF page, int columns, int rows, qreal iconSize, qreal tileWidth)
{
    const int c = std::max(1, columns);
    const int column = index % c;
    const int row = index / c;
    // Seven tiles 120 wide span 6 × 8 + 840 = 888, leaving an inset of 56 on a page 1000 wide.
    const qreal inset = (page.width() - ((c - 1) * kColumnGap + c * tileWidth)) / 2;
    const qreal pitch = rowGap(page.height(), rows, iconSize) + tileHeight(iconSize);
    return QPointF(inset + (kColumnGap + tileWidth) * column + tileWidth / 2,
        kTopMargin + pitch * row + tileHeight(iconSize) / 2);
}

QRectF slot(int index, QSizeF page, int columns, int rows, qreal iconSize, qreal tileWidth)
{
    const QPointF centre = tileCentre(index, page, columns, rows, iconSize, tileWidth);
    const qreal height = tileHeight(iconSize);
    return QRectF(centre.x() - tileWidth / 2, centre.y() - height / 2, tileWidth, height);
}

} // namespace GridPageMetrics
