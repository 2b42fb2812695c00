#pragma once

#include "views/LauncherView.h"

#include <QString>

#include <optional>

class LauncherModel;
class QMimeData;

// A drop on the dim around the open folder takes an application out of the folder. Only a
// drag of this program (an icon dragged out of the folder's grid) is taken: plain text
// dragged in from other programs is ignored, and so is any text that is not a member of the
// open folder.
namespace FolderOutsideDrop {

// The member a drop would take out of the folder `folderID`: the drop's plain text when the
// drag comes from this program (`fromThisProgram`) and the text names a member of that
// top-level folder; none otherwise.
std::optional<QString> memberToRemove(
    const QMimeData *data, bool fromThisProgram, const LauncherModel &model, const QString &folderID);

// The handler of the launcher view's folder dim: takes a drop that memberToRemove() accepts
// and, on a later turn of the event loop (once the drag is over), takes that application out
// of the folder; it lands right after the folder. Holds `model` weakly.
LauncherView::FolderDimDrop handler(LauncherModel &model);

} // namespace FolderOutsideDrop
