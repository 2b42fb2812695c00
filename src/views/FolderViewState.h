#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// The view state of the open-folder panel that the launcher window keeps for as long as it
// lives: the inline title edit (which folder, its draft, whether its field is to hold the
// focus) and the page last shown per folder. It lives in memory only and is never pruned.
// Every write is announced, so that the panel showing it can follow.
class FolderViewState : public QObject
{
    Q_OBJECT

public:
    explicit FolderViewState(QObject *parent = nullptr);

    // The inline title field is to hold the keyboard focus.
    bool folderNameFocused() const { return m_folderNameFocused; }
    void setFolderNameFocused(bool focused);

    // The folder whose title is being edited in place; the title row shows the field only
    // for this folder.
    const std::optional<QString> &editingFolderNameID() const { return m_editingFolderNameID; }
    void setEditingFolderNameID(const std::optional<QString> &id);

    // The text in the inline title field.
    const QString &folderNameDraft() const { return m_folderNameDraft; }
    void setFolderNameDraft(const QString &draft);

    // The page last shown per folder id.
    const QHash<QString, int> &folderPageByID() const { return m_folderPageByID; }
    void setFolderPage(const QString &folderID, int page);

Q_SIGNALS:
    // A field was written (also with an equal value), after it was stored.
    void changed();

private:
    bool m_folderNameFocused = false;
    std::optional<QString> m_editingFolderNameID;
    QString m_folderNameDraft;
    QHash<QString, int> m_folderPageByID;
};
