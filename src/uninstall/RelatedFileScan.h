#pragma once

#include "uninstall/RemovalEntry.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>

namespace AppManagement {

// Where the scan looks besides the home folder's Library. Tests point these at fixture
// trees; standard() gives the real folders.
struct ScanLocations
{
    // Prefix of the system's "Library" folders and of "private/var/db/receipts".
    QString systemRoot = QStringLiteral("/");
    // The per-user cache folder, scanned for identifier matches; nullopt skips the step.
    std::optional<QString> userCacheFolder;

    // "/" and $XDG_CACHE_HOME (when absolute, else ~/.cache).
    static ScanLocations standard();

    // The same folders as the executor's guards see them: the system root with every
    // link resolved, the cache folder's parent resolved while a link at the cache folder
    // itself stays (so that it still stops a removal). Items are keyed by path and removed
    // only along link-free paths, so the scan must name them by their real paths.
    ScanLocations resolved() const;
};

// Finds what belongs to one application in the Library folders, the group containers,
// the installer receipts and the user cache. Never follows a symbolic link: links are
// left out of every listing, a linked folder on the way to a table folder makes that
// folder contribute nothing, and size walks do not enter links. The standardised folder
// in which each entry was found is added to `roots`. Entries come back sorted by category
// text, then by path in Finder order.
QList<RemovalEntry> scanEntries(const QUrl &application, const QSet<QString> &names,
    const QSet<QString> &identifiers, const QSet<QString> &groups, const QUrl &home, QSet<QString> &roots,
    const ScanLocations &locations = ScanLocations::standard());

struct FileSize
{
    qint64 bytes = 0;
    // The size is not an exact sum of regular files: the item could not be examined, or
    // its tree holds a folder or another kind of item.
    bool approximate = false;

    friend bool operator==(const FileSize &, const FileSize &) = default;
};

// Size of the item (a final link not followed); a folder's tree is walked completely
// without entering links.
FileSize fileSize(const QString &path);

} // namespace AppManagement
