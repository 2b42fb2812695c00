/*
 * Stores each write and then emits changed() synchronously, without comparing values, so a
 * listener can run between two writes of one larger step.
 */
#include "views/FolderViewState.h"

FolderViewState::FolderViewState(QObject *parent)
    : QObject(parent)
{ }

void FolderViewState::setFolderNameFocused(bool focused)
{
    m_folderNameFocused = focused;
    Q_EMIT changed();
}

void FolderViewState::setEditingFolderNameID(const std::optional<QString> &id)
{
    m_editingFolderNameID = id;
    Q_EMIT changed();
}

void FolderViewState::setFolderNameDraft(const QString &draft)
{
    m_folderNameDraft = draft;
    Q_EMIT changed();
}

void FolderViewState::setFolderPage(const QString &folderID, int page)
{
    // Replaces the folder's earlier entry, so each id keeps one page.
    m_folderPageByID.insert(folderID, page);
    Q_EMIT changed();
}
