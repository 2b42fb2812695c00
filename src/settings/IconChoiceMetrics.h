#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The geometry of the application-icon section of the settings, in points, for its widgets
// to lay out, draw and hit-test with and for tests to check without a window.
namespace IconChoiceMetrics {

// The section's elements (heading, choices, custom-icon block, caption) stand this far
// apart, as every element of the appearance tab.
inline constexpr qreal kSectionSpacing = 17;
// The two columns of choices and the rows between them.
inline constexpr qreal kGridSpacing = 12;
inline constexpr qreal kMinColumnWidth = 10;
// One choice: its content inset from every edge, the space between its parts, its corner
// radius; the thumbnail's side and corner radius; the least room between title and mark.
inline constexpr qreal kInset = 8;
inline constexpr qreal kContentSpacing = 9;
inline constexpr qreal kCornerRadius = 11;
inline constexpr qreal kThumbnailSide = 42;
inline constexpr qreal kThumbnailRadius = 9;
inline constexpr qreal kMinTitleGap = 2;
// The check mark of the chosen style.
inline constexpr qreal kCheckmarkSide = 15;
// The dashed outline in place of a missing custom thumbnail.
inline constexpr qreal kDashWidth = 1;
inline constexpr qreal kDashLength = 3;
inline constexpr qreal kDashGap = 3;
// The row of the custom-icon block.
inline constexpr qreal kBlockSpacing = 10;

// Fill opacities of a choice's background: the accent colour when chosen, the text
// ink otherwise; and the ink's opacity for the dashed outline.
inline constexpr qreal kSelectedFillOpacity = 0.14;
inline constexpr qreal kFillOpacity = 0.06;
inline constexpr qreal kPlaceholderOpacity = 0.28;

// A choice's height: the thumbnail and the inset above and below it.
qreal choiceHeight();
// A choice's outline in its rectangle, which is also where it takes clicks.
QPainterPath choiceShape(const QRectF &choice);
bool choiceContains(QSizeF size, QPointF point);
// Where the thumbnail (or its placeholder) lies: at the leading inset, centred vertically.
QRectF thumbnailRect(const QRectF &choice);
// Where the title starts: after the thumbnail when there is one (or its placeholder),
// otherwise at the leading inset.
qreal titleLeft(const QRectF &choice, bool hasThumbnail);
// Where the check mark lies: at the trailing inset, centred vertically.
QRectF checkmarkRect(const QRectF &choice);
// The least width that shows a title of `titleWidth` whole, with the check mark's room.
qreal minimumWidth(qreal titleWidth, bool hasThumbnail);

} // namespace IconChoiceMetrics
