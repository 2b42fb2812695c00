#pragma once

#include "model/LayoutItem.h"

#include <QString>

#include <functional>

class FolderViewState;
class LauncherModel;

// What the open-folder panel does to the model and to the window's folder view state: the
// inline rename of the open folder's title, closing the folder, and the page shown per
// folder. The launcher window calls these too (a tap on the dim or the background closes
// the folder; a rename asked for the open folder becomes an inline edit).
namespace FolderPanelActions {

// Starts editing `folder`'s title in place: the draft takes its title, the state and the
// model name it as the folder edited, and `releaseSearchFocus` (when given) takes the focus
// away from the search field.
void beginInlineFolderRename(LauncherModel &model, FolderViewState &state, const LayoutItem &folder,
    const std::function<void()> &releaseSearchFocus = {});

// Applies the draft to the folder `folderID` (the model trims it and ignores a blank one)
// and ends the edit. Does nothing unless that folder's title is being edited, so that a
// second report of one edit (Return, then the field's loss of focus) renames once.
void commitInlineFolderRename(LauncherModel &model, FolderViewState &state, const QString &folderID);

// Ends the edit; the title stays as it was.
void cancelInlineFolderRename(LauncherModel &model, FolderViewState &state);

// Closes the open folder, then leaves edit mode when it is on. An inline edit is left to
// whoever follows the folder's closing.
void dismissFolder(LauncherModel &model);

// The page a folder of `pageCount` pages shows: the one it showed last (0 at first),
// clamped into 0 … pageCount − 1, so a folder that shrank shows its last page.
int folderPage(const FolderViewState &state, const QString &folderID, int pageCount);
// Stores the page a folder shows, clamped the same way.
void setFolderPage(FolderViewState &state, const QString &folderID, int pageCount, int page);

} // namespace FolderPanelActions
