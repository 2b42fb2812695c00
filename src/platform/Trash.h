#pragma once

#include "platform/FileError.h"
#include "platform/ItemIdentity.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <optional>

// Moves files to the user's Trash following the freedesktop.org Trash standard.
//
// An item on the file system of the home Trash ($XDG_DATA_HOME/Trash) goes there; an item
// on another file system goes to that file system's $topdir/.Trash/$uid (when .Trash is a
// sticky folder that is no link) or else $topdir/.Trash-$uid. Every item is moved by a
// rename, never copied, after its info/<name>.trashinfo was created exclusively; each item
// reports its own new location or its own error.
//
// An item is examined and renamed relative to its parent folder, opened without following
// any link (ParentFolder), and its device and inode are checked before the move and again
// at its new place: a folder of its path swapped for a link, or another item put at its
// name, is never what goes to the Trash.
namespace Trash {

// Where the Trash folders are. Tests point these at temporary folders.
struct Locations
{
    QString homeTrash; // $XDG_DATA_HOME/Trash
    uid_t uid = 0; // the user whose $topdir trashes are used
    // The top folder of the file system holding an absolute path (its mount point).
    std::function<QString(const QString &path)> topDirectoryOf;

    // The current user's: $XDG_DATA_HOME (or ~/.local/share), the real user id and the
    // mount point found by walking up while the device stays the same.
    static Locations forCurrentUser();
};

// One item to move.
struct Request
{
    QString path; // absolute
    // When set, the item moves only while it still has this device and inode.
    std::optional<ItemIdentity> expected;
};

enum class Outcome {
    Moved, // the item lies at trashedPath
    Failed, // the item itself could not be moved; errorNumber says why
    Changed, // not the expected item, or a folder on its path is a link: nothing moved
    TrashUnusable, // the Trash could not be created or written; failedPath says which part
};

struct ItemResult
{
    QString path; // the item as it was asked for
    Outcome outcome = Outcome::Moved;
    QString trashedPath; // its new location, .../files/<name>; empty when it was not moved
    // The device and inode found at trashedPath right after the move, through the open
    // files/ folder: the item's own. None when they could not be read there.
    std::optional<ItemIdentity> trashedIdentity;
    int errorNumber = 0; // errno of the failure; 0 when moved
    // What could not be done to which part of the Trash, for TrashUnusable.
    QString failedPath;
    FileError::Operation failedOperation = FileError::Operation::CreateFolder;

    bool moved() const { return outcome == Outcome::Moved; }
    // The system's text for the errno; for TrashUnusable a sentence naming the Trash part.
    QString errorText() const;
};

// Moves each item to the Trash, in order, with `deletionDate` as local time of the
// deletion. One result per request, in the same order.
QList<ItemResult> moveToTrash(const QList<Request> &requests, const QDateTime &deletionDate,
    const Locations &locations = Locations::forCurrentUser());

// The same for absolute paths whose items need no identity check.
QList<ItemResult> moveToTrash(const QStringList &paths, const QDateTime &deletionDate,
    const Locations &locations = Locations::forCurrentUser());

// The mount point of the file system holding `path` (the path itself, when it is one).
QString mountPointOf(const QString &path);

// True when `path` names an item directly inside the files/ folder of one of this user's
// Trash folders: the home Trash or the Trash of the file system that holds it.
bool isDirectlyInUserTrash(const QString &path, const Locations &locations = Locations::forCurrentUser());

// info/<name>.trashinfo for files/<name>; empty when `trashedPath` is not inside files/.
QString infoPathFor(const QString &trashedPath);

// The Path value of a .trashinfo: the bytes of the path, percent-encoded as in URLs
// except for "/".
QByteArray encodeInfoPath(const QString &path);

} // namespace Trash
