#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

// The geometry of the icon crop panel, in points, for the panel to lay out, draw and drag
// with and for tests to check without a window. Offsets are the picture's displacement in
// the square preview, x to the right and y downwards, as CustomIconFile::saveCrop takes
// them.
namespace IconCropMetrics {

// The panel: its width, the glass corner radius, the padding on every side and the space
// between its rows.
inline constexpr qreal kPanelWidth = 565;
inline constexpr qreal kPanelRadius = 25;
inline constexpr qreal kPanelPadding = 26;
inline constexpr qreal kRowSpacing = 20;
// The header's title above its explanation.
inline constexpr qreal kHeaderSpacing = 5;
// Between the preview and the controls column.
inline constexpr qreal kBodySpacing = 26;
// The controls column beside the preview, and the space between its controls.
inline constexpr qreal kControlsWidth = 150;
inline constexpr qreal kControlsSpacing = 12;
// The side of the square preview.
inline constexpr qreal kPreviewSide = 320;
// The zoom range of the slider.
inline constexpr qreal kMinZoom = 1;
inline constexpr qreal kMaxZoom = 4;

// The preview's corner radius: 22 % of its side.
qreal previewCornerRadius(qreal side);

// How far the picture may move from the centre in each direction at `zoom`: as far as it
// overhangs a preview of `side` when it fills it (aspect fill) enlarged by `zoom`, never
// less than 0. Zero for an empty picture.
QSizeF offsetLimits(QSize imageSize, qreal zoom, qreal side);

// `proposed` clamped to offsetLimits, so that the picture always covers the whole preview.
QPointF limited(QPointF proposed, QSize imageSize, qreal zoom, qreal side);

// Where the picture is drawn in the preview (its top-left corner at 0, 0): filling the
// square, enlarged by `zoom` about its centre and then moved by `offset`. Empty for an
// empty picture.
QRectF imageRect(QSize imageSize, qreal zoom, QPointF offset, qreal side);

// The zoom as a whole percentage, truncated, with "%": 1.5 reads "150%", 1.555 "155%".
QString zoomPercentText(qreal zoom);

} // namespace IconCropMetrics
