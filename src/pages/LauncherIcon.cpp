/*
 * Copies a set of values and callbacks into an existing cell, and stops that cell when it goes
 * away.
 */
#include "pages/LauncherIcon.h"

#include "pages/IconSurface.h"

void LauncherIcon::update(IconSurface &surface) const
{
    surface.setImage(image);
    surface.setItemID(id);
    surface.setListedFile(listedFile);
    surface.setCaption(title);
    surface.setIconSize(iconSize);
    surface.setShowName(showName);
    surface.setShowRemoval(showRemoval);
    surface.setIsFolder(isFolder);
    surface.setFolderImages(folderImages);
    surface.setMergePreview(mergePreview);
    surface.onClick = onClick;
    surface.onHold = onHold;
    surface.onRemove = onRemove;
    surface.onDragBegin = onDragBegin;
    surface.onDragEnd = onDragEnd;
    // Comes last, so edit mode meets the removal flag and folder state of this update.
    surface.setEditing(editing);
}

void LauncherIcon::dismantle(IconSurface &surface)
{
    surface.stop();
}
