/*
 * Lays out and paints a folder's tile: compose() asks slotRect() for each cell, and slotRect()
 * turns bottom-up grid origins into Qt's y-down coordinates through fromBottomLeft().
 */
#include "model/FolderTile.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace FolderTile {

QRectF fromBottomLeft(const QRectF &rect, qreal surfaceHeight)
{
    return QRectF(rect.x(), surfaceHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

QRectF slotRect(int index)
{
    const int row = index / 3;
    const int column = index - 3 * row;
    // Index 5 is row 1, column 2: the bottom-up origin is (82, 46), and the flipped y is 128 - 46
    // - 32 = 50.
    const QRectF bottomUp(10 + 36 * column, 82 - 36 * row, kSlotSize, kSlotSize);
    return fromBottomLeft(bottomUp, kTileSize);
}

QString cacheKey(const QString &folderID, const QStringList &shownMemberIDs)
{
    return QStringLiteral("folder:") + folderID + shownMemberIDs.join(QString());
}

QImage compose(const QList<QImage> &memberIcons, qreal devicePixelRatio)
{
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const int pixels = int(std::lround(kTileSize * ratio));
    QImage tile(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    tile.fill(Qt::transparent);
    // Set before painting starts, so slots stay in points: at ratio 2 the image has 256 pixels a
    // side.
    tile.setDevicePixelRatio(ratio);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const int shown = std::min<int>(kMaxShownIcons, memberIcons.size());
    for (int index = 0; index < shown; ++index)
        painter.drawImage(slotRect(index), memberIcons[index]);
    painter.end();
    return tile;
}

} // namespace FolderTile
