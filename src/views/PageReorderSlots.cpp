/*
 * Maps a card index to its rectangle and a drop point back to an index, both from the same step of
 * card size plus gap.
 */
#include "views/PageReorderSlots.h"

#include <algorithm>
#include <cmath>

namespace PageReorderSlots {

QRectF slot(int index, int columns, QSizeF cardSize)
{
    const int c = std::max(columns, 1);
    return QRectF((cardSize.width() + kColumnGap) * (index % c), (cardSize.height() + kRowGap) * (index / c),
        cardSize.width(), cardSize.height());
}

int dropIndex(QPointF point, int columns, QSizeF cardSize, int count)
{
    const int c = std::max(columns, 1);
    // Half a gap is added so that the border falls mid-gap: with cards 100 wide, x = 115 gives
    // floor(131 / 132) = 0 and x = 116 gives 1.
    const qreal column = std::floor((point.x() + kColumnGap / 2) / (cardSize.width() + kColumnGap));
    const qreal row = std::floor((point.y() + kRowGap / 2) / (cardSize.height() + kRowGap));
    // Clamped as floating point first: a point far outside must not overflow an int.
    const qreal clampedColumn = std::clamp<qreal>(column, 0, c - 1);
    const qreal clampedRow = std::clamp<qreal>(row, 0, count);
    const qreal target = clampedRow * c + clampedColumn;
    return int(std::min<qreal>(target, std::max(count, 1) - 1));
}

} // namespace PageReorderSlots
