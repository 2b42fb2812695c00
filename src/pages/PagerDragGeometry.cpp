/*
 * Maps between points on the surface and places in the grid, and defines the zones around icons
 * that a drag reacts to. locate() and cellRect() share the same pitches and inset, so a change to
 * one of those moves both together. The functions keep no state and work in surface coordinates.
 */
#include "pages/PagerDragGeometry.h"

#include <algorithm>
#include <cmath>

namespace PagerDragGeometry {

namespace {

constexpr qreal kColumnGap = 8;
constexpr qreal kTopMargin = 12;
constexpr qreal kEdgeZone = 64;
constexpr qreal kNarrowEdgeZone = 24;

int columnsOf(const Grid &grid)
{
    return std::max(grid.columns, 1);
}

int rowsOf(const Grid &grid)
{
    return std::max(grid.rows, 1);
}

} // namespace

qreal cellHeight(const Grid &grid)
{
    return grid.iconSize + 34;
}

qreal rowPitch(const Grid &grid)
{
    const qreal ch = cellHeight(grid);
    // With 5 rows and icons of 80, the cell is 114. A height of 800 gives a pitch of 155.2; a
    // height of 600 would leave a gap of 1.2, so 12 is used and the pitch is 126, which runs past
    // the bottom.
    return std::max((grid.bounds.height() - 2 * kTopMargin) / rowsOf(grid) - ch, 12.0) + ch;
}

qreal leadingInset(const Grid &grid)
{
    const int columns = columnsOf(grid);
    return ((grid.bounds.width() - columns * grid.tileWidth) - (columns - 1) * kColumnGap) / 2;
}

qreal columnPitch(const Grid &grid)
{
    return grid.tileWidth + kColumnGap;
}

Position locate(const Grid &grid, QPointF point)
{
    const int columns = columnsOf(grid);
    Position position;
    position.row
        = std::clamp(int(std::floor((point.y() - kTopMargin) / rowPitch(grid))), 0, rowsOf(grid) - 1);
    // Half the gap belongs to each neighbour. With an inset of 126 and a pitch of 108, x = 229 is
    // column 0 and x = 230 is column 1, where xOffset is −4: offsets can be negative.
    position.column
        = std::clamp(int(std::floor((point.x() - leadingInset(grid) + kColumnGap / 2) / columnPitch(grid))),
            0, columns - 1);
    position.slot = position.row * columns + position.column;
    position.xOffset = point.x() - (leadingInset(grid) + position.column * columnPitch(grid));
    position.yOffset = point.y() - (position.row * rowPitch(grid) + kTopMargin);
    return position;
}

QRectF cellRect(const Grid &grid, int index)
{
    const int columns = columnsOf(grid);
    return QRectF((index % columns) * columnPitch(grid) + leadingInset(grid) - kColumnGap / 2,
        (index / columns) * rowPitch(grid) + kTopMargin, columnPitch(grid), rowPitch(grid));
}

bool inCentreWindow(const Grid &grid, const Position &position)
{
    const qreal ch = cellHeight(grid);
    return position.xOffset > 0.2 * grid.tileWidth && position.xOffset < 0.8 * grid.tileWidth
        && position.yOffset > 0.12 * ch && position.yOffset < 0.92 * ch;
}

FolderDragHitArea folderArea(
    const QRectF &icon, qreal tileWidth, qreal iconSize, const QRectF &bounds, bool firstColumn)
{
    const qreal w = tileWidth + kColumnGap;
    FolderDragHitArea area;
    area.icon = icon;
    // At 1.14 column pitches the area is wider than a cell, so the areas of neighbouring folders
    // can overlap and a caller has to pick one.
    area.hit = QRectF(
        icon.center().x() - 0.57 * w, icon.top() - 0.25 * iconSize, 1.14 * w, icon.height() + 0.5 * iconSize);
    const qreal dx = icon.width() * 0.18;
    const qreal dy = icon.height() * 0.18;
    area.merge = icon.adjusted(-dx, -dy, dx, dy);
    if (firstColumn)
        area.leadingInsertion = QRectF(bounds.left(), area.hit.top(),
            std::max(0.0, area.merge.left() - bounds.left()), area.hit.height());
    return area;
}

QRectF appMergeArea(const QRectF &artwork)
{
    const qreal dx = artwork.width() * 0.18;
    const qreal dy = artwork.height() * 0.12;
    return artwork.adjusted(dx, dy, -dx, -dy);
}

int edgeDirection(qreal x, qreal width, bool inLeadingStrip)
{
    // The narrower zone leaves more of the strip before a folder free for inserting there.
    const qreal leftZone = inLeadingStrip ? kNarrowEdgeZone : kEdgeZone;
    if (x < leftZone)
        return -1;
    if (x > width - kEdgeZone)
        return 1;
    return 0;
}

bool sideIsAfter(QPointF point, const QRectF &hit, qreal splitX)
{
    if (point.y() < hit.top())
        return false;
    if (point.y() > hit.bottom())
        return true;
    return point.x() >= splitX;
}

} // namespace PagerDragGeometry
