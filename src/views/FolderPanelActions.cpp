/*
 * Carries a folder's inline rename across two objects: the view state holds the draft, the edited
 * folder's id and the focus wish, while the model holds its own copy of the id. Beginning sets
 * both ids, and commit and cancel clear both, so they must change together. The page functions
 * share one clamp for reading and storing.
 */
#include "views/FolderPanelActions.h"

#include "model/LauncherModel.h"
#include "views/FolderViewState.h"

#include <algorithm>

namespace FolderPanelActions {

void beginInlineFolderRename(LauncherModel &model, FolderViewState &state, const LayoutItem &folder,
    const std::function<void()> &releaseSearchFocus)
{
    // Each setter announces its write at once, so the draft goes in first: a listener that sees
    // the new id already finds its text.
    state.setFolderNameDraft(folder.title);
    state.setEditingFolderNameID(folder.id);
    model.setInlineRenamingFolderID(folder.id);
    if (releaseSearchFocus)
        releaseSearchFocus();
}

void commitInlineFolderRename(LauncherModel &model, FolderViewState &state, const QString &folderID)
{
    if (state.editingFolderNameID() != folderID)
        return;
    model.rename(folderID, state.folderNameDraft());
    state.setEditingFolderNameID(std::nullopt);
    model.setInlineRenamingFolderID(std::nullopt);
    state.setFolderNameFocused(false);
}

void cancelInlineFolderRename(LauncherModel &model, FolderViewState &state)
{
    state.setEditingFolderNameID(std::nullopt);
    model.setInlineRenamingFolderID(std::nullopt);
    state.setFolderNameFocused(false);
}

void dismissFolder(LauncherModel &model)
{
    model.setOpenFolderID(std::nullopt);
    if (model.isEditing())
        model.setIsEditing(false);
}

int folderPage(const FolderViewState &state, const QString &folderID, int pageCount)
{
    return std::clamp(state.folderPageByID().value(folderID, 0), 0, std::max(pageCount, 1) - 1);
}

void setFolderPage(FolderViewState &state, const QString &folderID, int pageCount, int page)
{
    state.setFolderPage(folderID, std::clamp(page, 0, std::max(pageCount, 1) - 1));
}

} // namespace FolderPanelActions
