#pragma once

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

// The geometry of one icon cell, as pure functions that tests call without a window. Every
// rectangle here is in design coordinates: the origin at the bottom-left of the cell's
// bounds, y growing upwards (DesignCoordinates turns them into Qt's), so a QRectF's top()
// is its lowest edge on screen and bottom() its highest. A rectangle contains a point on
// its minimum edges but not on its maximum ones (contains()).
namespace IconCellMetrics {

// The icon square sits this far below the top of the cell.
inline constexpr qreal kIconTopInset = 4;
// Height of the caption line at the bottom of the cell.
inline constexpr qreal kCaptionHeight = 19;
// The caption is never wider than this.
inline constexpr qreal kCaptionMaxWidth = 120;
// Point size of the caption font (medium weight).
inline constexpr qreal kCaptionFontSize = 13;
// The caption's font: the application font at kCaptionFontSize points, medium weight.
QFont captionFont();

// Room a cell's widget keeps around its bounds, so that what moves or grows beyond them
// (hover scale, wiggle, the removal badge over the corner, the merge preview) is neither
// clipped nor out of reach of the pointer.
inline constexpr qreal kOverflow = 10;
// The visible part of an icon image assumed when it cannot be measured (unit coordinates).
inline constexpr QRectF kDefaultArtwork {0.1, 0.1, 0.8, 0.8};

// The whole-pixel widget geometry that holds `frame` (in the parent's coordinates) with
// `overflow` points of room on every side.
QRect overflowGeometry(const QRectF &frame, qreal overflow = kOverflow);

// Whether `rect` contains `point`: minimum edges in, maximum edges out.
bool contains(const QRectF &rect, QPointF point);

// The icon square: the smaller of `iconSize` and the cell width, centred horizontally,
// kIconTopInset below the top.
QRectF iconRect(QSizeF bounds, qreal iconSize);
// The visible artwork inside the icon square, from the image's visible part `artwork`
// (unit coordinates, origin bottom-left).
QRectF artworkRect(const QRectF &iconRect, const QRectF &artwork);
// The icon square inset by 9 % of its size on every side: where a folder's container sits.
QRectF folderContainerRect(const QRectF &iconRect);

// 0: an application; 1: an application showing the merge preview (the target of a new
// folder); 2: a folder; 3: a folder showing the merge preview.
int folderState(bool isFolder, bool mergePreviewShows);
// The frame of the folder artwork: `container` at rest; while the merge preview shows, a
// square of (the larger side of `base`) + 24 centred on `base`, where base is the
// container for a folder and the visible artwork for an application.
QRectF folderArtworkFrame(bool mergePreviewShows, const QRectF &container, const QRectF &base);

// The caption line: min(kCaptionMaxWidth, cell width) wide, centred, at the bottom.
QRectF captionFrame(QSizeF bounds);
// The caption's hit rectangle for a text `textWidth` wide: the text rounded up to a whole
// point plus 4, at most the caption line, centred on it.
QRectF captionRect(QSizeF bounds, qreal textWidth);

// The removal badge: 18 to 24 points (a quarter of the artwork's width), centred 2 points
// right of and 3 points below the artwork's top-left corner.
QRectF badgeFrame(const QRectF &artworkRect);
// Where a press counts for the badge: its frame grown by 2 points on every side.
QRectF badgeHitFrame(const QRectF &badgeFrame);
// Where a press counts for the icon: the icon square grown by 1 point on every side.
QRectF iconHitRect(const QRectF &iconRect);

// Slot `index` (0…8, the first at the top left, rows downward) of the three-by-three grid
// of a folder's mini-icons in `grid`: columns at 0.13, 0.40 and 0.67 of its width, rows at
// 0.66, 0.39 and 0.12 of its width above its bottom, each slot 0.2 of its width square.
QRectF thumbnailSlot(const QRectF &grid, int index);

// `content` scaled to fit `frame` without changing its proportions, centred in it; the
// frame itself when the content is empty.
QRectF aspectFit(QSizeF content, const QRectF &frame);

// The visible part of an icon image in unit coordinates (origin bottom-left): the box of
// the pixels whose premultiplied alpha is above 99. kDefaultArtwork for a null image or
// one without such a box at least two pixels wide and high.
QRectF artworkBounds(const QImage &image);

} // namespace IconCellMetrics
