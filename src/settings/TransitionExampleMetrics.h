#pragma once

#include <QRectF>
#include <QSizeF>

// Where the four icons of a transition preview's miniature page lie, in points, for the
// preview to draw and for tests to check without a window.
namespace TransitionExampleMetrics {

// The preview's frame: its corner radius, the opacity of its black fill and of its white
// one-point border.
inline constexpr qreal kCornerRadius = 9;
inline constexpr qreal kFillOpacity = 0.24;
inline constexpr qreal kBorderOpacity = 0.12;
inline constexpr qreal kBorderWidth = 1;

// The icons on one page.
inline constexpr int kIconsPerPage = 4;

// The space between two icons: 2.5 % of the width, 5 to 9 points.
qreal gap(QSizeF size);
// The side of an icon: 44 % of the height, 17 to 27 points.
qreal iconSide(QSizeF size);
// The square of icon `index` (0 … 3) on a page at rest: the row of four centred across the
// preview, on its vertical middle.
QRectF iconRect(QSizeF size, int index);

// Whether the icons stay clear of the rounded corners whatever a page does with them (the
// largest scale a style gives a page, or an icon turned half way in the magic spin), so that
// clipping the pages to the rectangle clips them to the rounded shape as well.
bool iconsClearCorners(QSizeF size);

} // namespace TransitionExampleMetrics
