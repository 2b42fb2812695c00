#pragma once

#include <QString>

// The folder a dragged item is held beside on the launcher pages: after a short hold the
// item is placed on that side of the folder.
struct FolderSideHover
{
    // The folder's id.
    QString id;
    // Place the dragged item after the folder rather than before it.
    bool after = false;
    // The timed placement has been done.
    bool applied = false;
};
