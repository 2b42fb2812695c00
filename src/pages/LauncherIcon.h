#pragma once

#include "pages/IconPicture.h"

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

class IconSurface;

// The values a grid tile gives its icon cell: the picture, the texts, the flags and the five
// callbacks. The tile builds one whenever it is built and hands it to its cell with
// update(); the cell keeps its motion and its press across such updates.
struct LauncherIcon
{
    IconPicture image; // for a folder: its tile picture
    QString id; // the application's path or the folder's id
    QString listedFile; // the application's file as listed (AppRecord::listedPath); empty: id
    QString title;
    qreal iconSize = 80;
    bool showName = true;
    bool showRemoval = false; // the removal badge may show in edit mode
    bool editing = false;
    bool isFolder = false;
    QList<QPixmap> folderImages; // icons of a folder's first shown members
    bool mergePreview = false;
    std::function<void()> onClick;
    std::function<void()> onHold;
    std::function<void()> onRemove;
    std::function<void()> onDragBegin;
    std::function<void(bool moved)> onDragEnd;

    // Copies every value and callback into `surface` (image, id, listed file, caption, size, flags,
    // folder images, merge preview, callbacks), then its edit mode, and marks it for
    // layout.
    void update(IconSurface &surface) const;
    // The cell goes away: every motion and the press stop.
    static void dismantle(IconSurface &surface);
};
