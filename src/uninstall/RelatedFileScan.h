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
    // The per-user cache folder ($XDG_CACHE_HOME), scanned like the Library's caches and
    // once more for identifier matches; nullopt skips both.
    std::optional<QString> userCacheFolder;
    // Where Linux programs keep their settings ($XDG_CONFIG_HOME), data ($XDG_DATA_HOME) and
    // state ($XDG_STATE_HOME), scanned like the Library folders of those kinds, and the
    // folder of Flatpak's per-application folders (~/.var/app), the containers of Linux,
    // where only a folder named exactly by an identifier is taken; nullopt skips one. A
    // folder at or above the home folder is never scanned.
    std::optional<QString> configHome;
    std::optional<QString> dataHome;
    std::optional<QString> stateHome;
    std::optional<QString> flatpakApplications;

    // "/", and each base directory as its variable says when absolute, else its default
    // below the home folder (~/.cache, ~/.config, ~/.local/share, ~/.local/state), and
    // ~/.var/app.
    static ScanLocations standard();

    // The same folders as the executor's guards see them: the system root with every
    // link resolved, each user folder's parent resolved while a link at the folder itself
    // stays (so that it still stops a removal). Items are keyed by path and removed only
    // along link-free paths, so the scan must name them by their real paths.
    ScanLocations resolved() const;
};

// Finds what belongs to one application in the Library folders, the group containers,
// the installer receipts, the user cache, the freedesktop base directories and Flatpak's
// application folders. An identifier that names a desktop entry ("org.example.App.desktop")
// also matches without that suffix, as the program's own folders are named. Items that many
// programs share in the base directories ("autostart", "applications", "mimeapps.list", ...)
// are neither matched nor searched wherever a walk meets them, and a base directory inside
// another is walked on its own only. Never follows a symbolic link: links are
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
