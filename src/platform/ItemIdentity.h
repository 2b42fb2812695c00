#pragma once

#include <QtGlobal>

#include <sys/stat.h>

// Device and inode of one file-system object, as a status call without following a final
// link reports them. A step that must act on exactly the item someone examined earlier
// compares this before acting.
struct ItemIdentity
{
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const ItemIdentity &, const ItemIdentity &) = default;

    // The identity in a status record.
    static ItemIdentity of(const struct stat &status)
    {
        return {static_cast<quint64>(status.st_dev), static_cast<quint64>(status.st_ino)};
    }
};
