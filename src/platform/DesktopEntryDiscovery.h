#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Finds desktop entries where GLib's application index finds them, so that the launcher
// lists what the rest of the desktop lists, on every distribution: applications folders on
// any file system (NixOS and Guix keep theirs below "/run" or in linked profiles), hidden
// names included, linked subfolders and linked entry files followed.
namespace DesktopEntryDiscovery {

struct Found
{
    // The id of the entry: its path below the applications folder with "-" for "/".
    QString desktopFileId;
    // The applications folder as given, then the entry's path below it (links not resolved).
    QString path;
    // `path` with links resolved, when the folder listing showed a plain file there: its
    // folder is resolved once for all its entries. Empty for anything else (a link, a name
    // the file system did not type), which the reader resolves itself.
    QString resolvedPath;
    // The entry's inode as its folder lists it: a file replaced under the same name has
    // another.
    quint64 inode = 0;
};

// Levels of subfolders entered below an applications folder; deeper ones are left out.
inline constexpr int kMaxDepth = 32;

// Every desktop-file id below `applicationFolders` (most important first), each with the
// first path that carries it: later folders' entries with that id are masked, as GLib masks
// them, also when that first path turns out not to be a readable entry. Within a folder,
// names come in byte order. Every name ending in ".desktop" is an entry (its kind is left
// to the reader); any other name that leads to a folder, through links too, is entered.
// Each folder (by device and inode) is entered once per call and at most `kMaxDepth` levels
// down, so link loops end; folders that cannot be read contribute nothing.
// `listing`, when given, is called with each folder's open descriptor before its entries are
// listed.
QList<Found> find(
    const QStringList &applicationFolders, const std::function<void(int folderFd)> &listing = {});

} // namespace DesktopEntryDiscovery
