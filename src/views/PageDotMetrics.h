#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

// The geometry and texts of a row of page dots, in points, for the widget to draw with and
// tests to check without a window.
namespace PageDotMetrics {

// The diameter of a dot's face and the frame around it that takes the pointer.
inline constexpr qreal kDotDiameter = 8;
inline constexpr qreal kDotFrame = 18;
// The space between two dot frames, beside the row and above and below it.
inline constexpr qreal kSpacing = 2;
inline constexpr qreal kSideSpace = 4;
inline constexpr qreal kVerticalSpace = 3;
// The control's height, whatever the number of dots.
inline constexpr qreal kHeight = kDotFrame + 2 * kVerticalSpace;
// How much the dot under the pointer grows.
inline constexpr qreal kHoverScale = 1.22;
// The dot faces' opacity: the current page's and the others'.
inline constexpr qreal kSelectedOpacity = 0.95;
inline constexpr qreal kOtherOpacity = 0.38;

// The control's size for `count` dots (a negative count counts as none).
QSizeF controlSize(int count);
// The frame of dot `index` in the control.
QRectF dotFrame(int index);

// The accessible label of dot `index`: the prefix, then "第 ", the page number and " 页".
QString label(const QString &prefix, int index);
// The accessible value of a dot: "当前页" for the current page's, empty for the others.
QString value(bool selected);

} // namespace PageDotMetrics
