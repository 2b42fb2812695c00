#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>

// Moves files to the user's Trash following the freedesktop.org Trash standard.
//
// An item on the file system of the home Trash ($XDG_DATA_HOME/Trash) goes there; an item
// on another file system goes to that file system's $topdir/.Trash/$uid (when .Trash is a
// sticky folder that is no link) or else $topdir/.Trash-$uid. Every item is moved by a
// rename, never copied, after its info/<name>.trashinfo was created exclusively; each item
// reports its own new location or its own error.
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

struct ItemResult
{
    QString path; // the item as it was asked for
    QString trashedPath; // its new location, .../files/<name>; empty when it was not moved
    int errorNumber = 0; // errno of the failure; 0 when moved

    bool moved() const { return errorNumber == 0; }
    QString errorText() const;
};

// Moves each absolute path to the Trash, in order, with `deletionDate` as local time of
// the deletion. One result per path, in the same order.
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
