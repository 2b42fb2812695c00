#pragma once

#include <QString>
#include <Qt>

#include <optional>

class LauncherModel;
class QMimeData;

// The launcher's drop targets for plain-text item ids: the empty area of a page, each tile,
// and the dim around an open folder. Their widgets forward Qt's drag events here. A drop's
// text is read at once, trimmed and bounded in length, and only an id the layout holds
// where the target expects it is acted on; anything else is ignored and reported as not
// taken. Own cells' drags offer copy and link only (a file manager must never move an
// application away): the launcher's targets take a copy as a move.

namespace DroppedItem {

// Ids longer than this (paths of PATH_MAX bytes, folder UUIDs) are not ids.
inline constexpr int kMaxLength = 4096;

// The drop's plain text, trimmed; nothing when there is none, it is empty or too long.
std::optional<QString> text(const QMimeData *data);
// The action a target proposes: a move when offered, else a copy (taken as a move), else
// none.
Qt::DropAction proposedAction(Qt::DropActions possible);

} // namespace DroppedItem

// The empty area of a launcher page: a drop there ends a running drag and keeps its result.
class PageBackgroundDropDelegate
{
public:
    explicit PageBackgroundDropDelegate(LauncherModel &model);

    // Only while a drag of the model runs.
    bool validateDrop() const;
    Qt::DropAction dropUpdated(Qt::DropActions possible) const;
    // Commits the running drag; false (nothing done) when none runs.
    bool performDrop();

private:
    LauncherModel *m_model;
};

// One tile: hovering previews a reorder or a merge with it; dropping completes it; text
// dropped from elsewhere that names a top-level item of the layout is dropped onto it.
class ItemDropDelegate
{
public:
    // The tile of `targetID`, `targetWidth` points wide (the drop point's x is measured
    // from its left edge).
    ItemDropDelegate(LauncherModel &model, const QString &targetID, qreal targetWidth);

    const QString &targetID() const { return m_targetID; }
    // Plain text, and the order is manual with an empty search text.
    bool validateDrop(const QMimeData *data) const;
    // Previews the reorder or merge for the pointer at `x` (not clamped).
    void dropEntered(qreal x);
    Qt::DropAction dropUpdated(qreal x, Qt::DropActions possible);
    // Cancels a merge highlight still waiting on this tile.
    void dropExited();
    // During a model drag: merges into the armed target or reorders to this tile, then
    // commits. Otherwise: drops the text's item onto the tile at `x` (clamped to 0…1 of the
    // width) when the layout holds it at top level; false when it does not.
    bool performDrop(const QMimeData *data, qreal x);

private:
    LauncherModel *m_model;
    QString m_targetID;
    qreal m_targetWidth;
};

// The dim around an open folder: an application of that folder dropped there leaves it.
class FolderOutsideDropDelegate
{
public:
    FolderOutsideDropDelegate(LauncherModel &model, const QString &folderID);

    // Any plain text.
    bool validateDrop(const QMimeData *data) const;
    Qt::DropAction dropUpdated(Qt::DropActions possible) const;
    // Takes the text's application out of the folder, placing it right after it; false for
    // text that names no member of the folder.
    bool performDrop(const QMimeData *data);

private:
    LauncherModel *m_model;
    QString m_folderID;
};
