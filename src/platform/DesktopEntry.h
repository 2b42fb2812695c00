#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A freedesktop desktop entry of type Application, read through GIO's GDesktopAppInfo.
struct DesktopEntry
{
    // The id relative to its applications folder ("vendor/app.desktop" → "vendor-app.desktop").
    QString desktopFileId;
    // The Name localized for the process's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
    QString name;
    QStringList categories;
    // False for NoDisplay, Hidden, or OnlyShowIn/NotShowIn ruling out every current desktop.
    bool shown = false;

    // nullopt when the file is missing, unreadable, not of type Application, or GIO rejects it
    // (for example a TryExec or Exec program that is not installed). `currentDesktops` is the
    // list of XDG_CURRENT_DESKTOP.
    static std::optional<DesktopEntry> read(
        const QString &path, const QString &desktopFileId, const QStringList &currentDesktops);

    // The desktop-file id of a file at `relativePath` below an applications folder.
    static QString desktopFileIdFor(const QString &relativePath);

    // XDG_CURRENT_DESKTOP split at ":" (empty when unset).
    static QStringList currentDesktops();

    // "$XDG_DATA_HOME/applications", then "<dir>/applications" for each of XDG_DATA_DIRS
    // (default "/usr/local/share:/usr/share"); relative entries are ignored, as the
    // XDG base directory rules ask. Read anew at every call; ".." is left to the kernel.
    static QStringList applicationFolders();

    // True for a name ending in ".desktop", which is all GLib asks of an entry's file name
    // (".desktop" itself and other names beginning with a dot included).
    static bool isEntryFileName(QStringView name);
};
