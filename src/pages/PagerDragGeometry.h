#pragma once

#include "pages/FolderDragHitArea.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The launcher page's grid as an icon drag over the paging surface reads it: the same
// layout the grid page draws, in the surface's coordinates (origin top-left, y down).
namespace PagerDragGeometry {

// What the grid is laid out from. Columns and rows below 1 count as 1.
struct Grid
{
    QSizeF bounds;
    int columns = 1;
    int rows = 1;
    qreal iconSize = 0;
    qreal tileWidth = 0;
};

// A point's place in the grid.
struct Position
{
    int row = 0;
    int column = 0;
    // row × columns + column.
    int slot = 0;
    // The point relative to the top-left corner of its tile (tileWidth × cell height).
    qreal xOffset = 0;
    qreal yOffset = 0;
};

// iconSize + 34.
qreal cellHeight(const Grid &grid);
// max((height − 24) / rows − cell height, 12) + cell height.
qreal rowPitch(const Grid &grid);
// ((width − columns × tileWidth) − (columns − 1) × 8) / 2.
qreal leadingInset(const Grid &grid);
// tileWidth + 8.
qreal columnPitch(const Grid &grid);

// The row, column and slot under `point`, clamped to the grid.
Position locate(const Grid &grid, QPointF point);
// The area of page position `index`: its tile widened by half the column gap on each side,
// one row pitch high.
QRectF cellRect(const Grid &grid, int index);
// Whether `position` lies in the centre window of its tile (0.2 to 0.8 of its width, 0.12
// to 0.92 of its height), where a drag targets the tile's item itself.
bool inCentreWindow(const Grid &grid, const Position &position);

// The zones of a folder whose icon square is `icon` on a surface of `bounds`; a folder in
// the first column also gets the strip before it.
FolderDragHitArea folderArea(
    const QRectF &icon, qreal tileWidth, qreal iconSize, const QRectF &bounds, bool firstColumn);
// The part of an application's artwork that arms a merge: 18 % of the width off each side,
// 12 % of the height off the top and the bottom.
QRectF appMergeArea(const QRectF &artwork);

// The page edge `x` is at on a surface `width` wide: −1 within 64 points of the left edge
// (24 while the pointer is in a folder's leading strip), +1 within 64 points of the right
// edge, else 0.
int edgeDirection(qreal x, qreal width, bool inLeadingStrip);
// Which side of `hit` a pointer at `point` stands for: before when above it, after when
// below it, else after from `splitX` on.
bool sideIsAfter(QPointF point, const QRectF &hit, qreal splitX);

} // namespace PagerDragGeometry
