/*
 * Computes tile positions from page size, grid counts and tile sizes, keeping no derived value, so
 * a changed field takes effect at the next call. Pitches and the leading inset are the base from
 * which both directions are worked out: index to rectangle, and point back to slot. dropCell() and
 * positionAt() must use the same half-gap shift, or the highlighted area and the slot hit would
 * disagree.
 */
#include "pages/PageGridGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A count from outside brought to at least 1.
int atLeastOne(int count)
{
    return std::max(count, 1);
}

// The whole-number floor of `value` within 0 … last (NaN gives 0).
int clampedFloor(double value, int last)
{
    // Written as a negation so that NaN, which fails every comparison, lands here with the
    // negatives. The test against `last` comes before the cast, which keeps huge values out of the
    // int conversion.
    if (!(value >= 0))
        return 0;
    return value >= last ? last : int(std::floor(value));
}

} // namespace

PageGridGeometry::PageGridGeometry(QSizeF pageSize, int columns, int rows, double iconSize, double tileWidth)
    : pageSize(pageSize)
    , columns(atLeastOne(columns))
    , rows(atLeastOne(rows))
    , iconSize(iconSize)
    , tileWidth(tileWidth)
{ }

double PageGridGeometry::cellHeight() const
{
    return iconSize + 34;
}

double PageGridGeometry::rowGap() const
{
    // With 5 rows and 64-point icons a cell is 98 high: a height of 800 gives 155.2 − 98 = 57.2,
    // while 400 gives −22.8 and so 12.
    return std::max((pageSize.height() - 24) / rows - cellHeight(), 12.0);
}

double PageGridGeometry::rowPitch() const
{
    return rowGap() + cellHeight();
}

double PageGridGeometry::columnPitch() const
{
    return tileWidth + columnGap;
}

double PageGridGeometry::leadingInset() const
{
    // Negative when the columns are wider than the page; the block then sticks out equally on both
    // sides.
    return (pageSize.width() - (columns * tileWidth + (columns - 1) * columnGap)) / 2;
}

QPointF PageGridGeometry::cellCenter(int index) const
{
    const int column = index % columns;
    const int row = index / columns;
    return QPointF(leadingInset() + columnPitch() * column + tileWidth / 2,
        topMargin + rowPitch() * row + cellHeight() / 2);
}

QRectF PageGridGeometry::cellFrame(int index) const
{
    const QPointF center = cellCenter(index);
    return QRectF(center.x() - tileWidth / 2, center.y() - cellHeight() / 2, tileWidth, cellHeight());
}

QRectF PageGridGeometry::dropCell(int index) const
{
    // With an inset of 20 and tiles 100 wide, column 1 covers x from 124 to 232 around its tile at
    // 128 to 228, so neighbouring areas meet without a gap.
    return QRectF((index % columns) * columnPitch() + leadingInset() - columnGap / 2,
        (index / columns) * rowPitch() + topMargin, columnPitch(), rowPitch());
}

PageGridGeometry::Position PageGridGeometry::positionAt(QPointF point) const
{
    Position position;
    position.row = clampedFloor((point.y() - topMargin) / rowPitch(), rows - 1);
    // In the same example x = 124 gives 108 / 108, column 1, and x = 123 still gives column 0. The
    // lower bound of 1 keeps a zero or negative pitch from being the divisor.
    position.column = clampedFloor(
        (point.x() - leadingInset() + columnGap / 2) / std::max(columnPitch(), 1.0), columns - 1);
    // Multiplied in 64 bits, since two large int counts could overflow before the cap is applied.
    const qint64 slot = qint64(position.row) * columns + position.column;
    position.slot = int(std::min<qint64>(slot, std::numeric_limits<int>::max()));
    return position;
}
