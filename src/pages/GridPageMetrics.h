#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the tiles of a launcher page lie, as pure functions shared by the live page, its
// static copy behind the settings and the pager's drop slots. Qt coordinates of the page:
// origin top-left. Columns and rows below 1 count as 1.
namespace GridPageMetrics {

// Horizontal gap between tiles.
inline constexpr qreal kColumnGap = 8;
// The first row's top lies this far below the page's top.
inline constexpr qreal kTopMargin = 12;
// Height of a tile beyond its icon (the caption and the margins).
inline constexpr qreal kCaptionBand = 34;
// Rows never come closer than this.
inline constexpr qreal kMinimumRowGap = 12;
// A tile's frame is never narrower than this by default.
inline constexpr qreal kMinimumTileWidth = 120;

// iconSize + 34.
qreal tileHeight(qreal iconSize);
// The size of a tile's own frame: max(minimum width, iconSize + 12) × tileHeight.
QSizeF tileFrameSize(qreal iconSize, qreal minimumTileWidth = kMinimumTileWidth);
// The gap between rows that spreads them over the page: max((H − 24) / rows − tileHeight,
// 12). A page too low keeps 12 and runs past its bottom.
qreal rowGap(qreal pageHeight, int rows, qreal iconSize);
// The centre of tile `index` (in display order, row by row), the block of columns centred
// horizontally.
QPointF tileCentre(int index, QSizeF page, int columns, int rows, qreal iconSize, qreal tileWidth);
// The grid cell of tile `index`: tileWidth × tileHeight centred on its centre.
QRectF slot(int index, QSizeF page, int columns, int rows, qreal iconSize, qreal tileWidth);

} // namespace GridPageMetrics
