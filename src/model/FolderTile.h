#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// The picture of a folder: up to nine of its shown members' icons on a three-by-three
// grid inside a transparent 128 × 128 tile. The folder's background and title are drawn by
// the views that show it.
namespace FolderTile {

inline constexpr qreal kTileSize = 128;
inline constexpr qreal kSlotSize = 32;
inline constexpr int kMaxShownIcons = 9;

// The cell of the member at `index` (0…8), in the tile's y-down coordinates. The grid is
// laid out bottom-up (origins x = 10, 46, 82 and y = 82, 46, 10 from the bottom edge) with
// the first member at the top left.
QRectF slotRect(int index);

// A rectangle given with its origin at the bottom-left of a surface `surfaceHeight` high,
// in Qt's top-left coordinates.
QRectF fromBottomLeft(const QRectF &rect, qreal surfaceHeight);

// The cache key of a folder's tile: "folder:", the folder id, then every shown member id
// (not only the nine drawn), all without a separator.
QString cacheKey(const QString &folderID, const QStringList &shownMemberIDs);

// The tile at `devicePixelRatio`: the first nine icons, each drawn into its slot.
QImage compose(const QList<QImage> &memberIcons, qreal devicePixelRatio = 1);

} // namespace FolderTile
