#pragma once

#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QList>

// One level of a folder read through an open descriptor, so that the caller decides how
// the folder was reached (never through a symbolic link).
namespace FolderListing {

enum class Kind { Directory, Symlink, File, Other, Unknown };

struct Child
{
    QByteArray name; // as stored on disk
    Kind kind; // without following the child if it is a link; Unknown when unreadable
    quint64 inode = 0; // as the folder lists it (for a mount point, the covered folder's)
};

// The children of the folder open at `fd` ("." and ".." left out), in listing order. The
// descriptor stays open and usable; nothing is listed when it cannot be read. `error`, when
// given, receives the errno of a failed or cut-short listing, else 0.
QList<Child> read(int fd, int *error = nullptr);

// The folder at `path` with its last component not followed; not valid when that fails.
FileDescriptor openFolderNoFollow(const QByteArray &path);

} // namespace FolderListing
