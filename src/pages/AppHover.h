#pragma once

#include <QRectF>
#include <QString>

// The application cell a dragged application is held over on the launcher pages: after a
// short hold the dragged item is inserted beside it, and over the centre of its artwork a
// merge is armed instead. Rectangles are in the paging surface's coordinates.
struct AppHover
{
    // The hovered application's item id.
    QString id;
    // The hovered cell: the hover lasts while the pointer stays inside.
    QRectF hit;
    // The central part of the cell's artwork that arms a merge.
    QRectF merge;
    // The dragged item goes after the hovered one.
    bool after = false;
    // The pointer is in `merge` and a merge preview was asked for.
    bool centered = false;
    // The timed insertion changed the layout.
    bool applied = false;
};
