/*
 * Computes the tile's geometry from the constants in the header, without any state. The rectangles
 * follow the tile they are given, while minimumWidth adds up the same parts in the same order, so
 * a change to one must be matched in the other.
 */
#include "settings/IconChoiceMetrics.h"

namespace IconChoiceMetrics {

qreal choiceHeight()
{
    return kThumbnailSide + 2 * kInset;
}

QPainterPath choiceShape(const QRectF &choice)
{
    QPainterPath shape;
    shape.addRoundedRect(choice, kCornerRadius, kCornerRadius);
    return shape;
}

bool choiceContains(QSizeF size, QPointF point)
{
    return choiceShape(QRectF(QPointF(0, 0), size)).contains(point);
}

QRectF thumbnailRect(const QRectF &choice)
{
    // In a tile of choiceHeight, 58, the centre is 29, so the thumbnail spans 8 to 50.
    return QRectF(
        choice.left() + kInset, choice.center().y() - kThumbnailSide / 2, kThumbnailSide, kThumbnailSide);
}

qreal titleLeft(const QRectF &choice, bool hasThumbnail)
{
    return hasThumbnail ? thumbnailRect(choice).right() + kContentSpacing : choice.left() + kInset;
}

QRectF checkmarkRect(const QRectF &choice)
{
    return QRectF(choice.right() - kInset - kCheckmarkSide, choice.center().y() - kCheckmarkSide / 2,
        kCheckmarkSide, kCheckmarkSide);
}

qreal minimumWidth(qreal titleWidth, bool hasThumbnail)
{
    // Between the title and the mark lies the flexible gap, with the row's spacing on
    // either side of it.
    const qreal leading = hasThumbnail ? kThumbnailSide + kContentSpacing : 0;
    // A title 50 wide needs 8 + 51 + 50 + 20 + 15 + 8 = 152 with a thumbnail, and 101 without.
    return kInset + leading + titleWidth + kContentSpacing + kMinTitleGap + kContentSpacing + kCheckmarkSide
        + kInset;
}

} // namespace IconChoiceMetrics
