#pragma once

#include "platform/FileDescriptor.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The folder that holds an item, opened one component at a time from "/" without following
// any symbolic link. Everything done to the item afterwards is done relative to this open
// folder, so a folder of the path that someone swaps for a link after the open cannot
// redirect the step to another place.
struct ParentFolder
{
    FileDescriptor folder; // opened with O_PATH: usable for the *at calls and fstat
    QString folderPath; // the folder's path, cleaned
    QString itemPath; // the item's path, cleaned
    QByteArray itemName; // the item's name inside the folder, as stored on disk

    // Opens the folder holding the item at `path`, which must be a plain absolute path (see
    // PlainPath.h) naming something below "/". On failure gives nothing and sets
    // `errorNumber`: EINVAL for a path that is not plain or names no item, ELOOP when a
    // folder on the way is a symbolic link, otherwise the errno of the step that failed.
    static std::optional<ParentFolder> open(const QString &path, int &errorNumber);
};
