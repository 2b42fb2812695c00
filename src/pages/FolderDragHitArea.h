#pragma once

#include <QRectF>

#include <optional>

// The zones of one folder of the page shown when an icon drag began, in the paging
// surface's coordinates: measured once per drag.
struct FolderDragHitArea
{
    // The folder's icon square.
    QRectF icon;
    // Where the folder's zones apply.
    QRectF hit;
    // Where a release drops the dragged application into the folder.
    QRectF merge;
    // A folder in the first column: the strip between the page's left edge and the folder,
    // in which the dragged item is placed beside the folder.
    std::optional<QRectF> leadingInsertion;
};
