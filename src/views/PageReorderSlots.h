#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The fixed grid of the page overview's cards, in the grid's own coordinates (origin at the
// first card's top-left corner, y down): cards of one size in rows of `columns`, 32 points
// apart across and 30 down, without an outer margin. Page card i takes slot i; with n pages
// the add card takes slot n.
namespace PageReorderSlots {

inline constexpr qreal kColumnGap = 32;
inline constexpr qreal kRowGap = 30;

// Slot `index` of a grid of `columns` (at least 1) cards of `cardSize`.
QRectF slot(int index, int columns, QSizeF cardSize);

// The index a dragged page takes when dropped at `point` among `count` pages (at least 1):
// the borders between slots run through the middle of the gaps, a point beyond the last
// column counts as the last column, a point above the first row as the first row, and the
// add card's slot or anything below the last card means the last place. Needs a card width
// above 0.
int dropIndex(QPointF point, int columns, QSizeF cardSize, int count);

} // namespace PageReorderSlots
