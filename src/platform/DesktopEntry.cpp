/*
 * Turns desktop entry files into plain values and works out the folders that hold them. GIO does
 * the parsing; the visibility decision is added on top from the entry's own flags and the caller's
 * list of current desktops. Folder and desktop lists come straight from the environment and keep
 * its order, which matters to both: earlier folders come first, and the first desktop with an
 * opinion wins.
 */
#include "platform/DesktopEntry.h"

#include "platform/DesktopAppInfoFile.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace {

struct StringVectorFree
{
    void operator()(gchar **strings) const { g_strfreev(strings); }
};
using StringVectorPtr = std::unique_ptr<gchar *, StringVectorFree>;

QStringList stringList(GDesktopAppInfo *info, const char *key)
{
    // GLib returns null when the key is absent, which becomes an empty list; the holder frees the
    // vector and its strings.
    StringVectorPtr values(g_desktop_app_info_get_string_list(info, key, nullptr));
    QStringList result;
    for (gchar **value = values.get(); value && *value; ++value)
        result.append(QString::fromUtf8(*value));
    return result;
}

// The Desktop Entry rule: the first current desktop named in OnlyShowIn or NotShowIn decides;
// when none is named, an entry with OnlyShowIn is not shown and any other is.
bool showsOn(const QStringList &onlyShowIn, const QStringList &notShowIn, const QStringList &desktops)
{
    // For "ubuntu:GNOME" with NotShowIn=ubuntu and OnlyShowIn=GNOME, ubuntu is met first and the
    // entry is hidden.
    for (const QString &desktop : desktops) {
        if (onlyShowIn.contains(desktop))
            return true;
        if (notShowIn.contains(desktop))
            return false;
    }
    return onlyShowIn.isEmpty();
}

QStringList splitPaths(const QByteArray &value)
{
    return QString::fromLocal8Bit(value).split(u':', Qt::SkipEmptyParts);
}

} // namespace

std::optional<DesktopEntry> DesktopEntry::read(
    const QString &path, const QString &desktopFileId, const QStringList &currentDesktops)
{
    const GObjectPtr<GDesktopAppInfo> info = DesktopAppInfoFile::read(QFile::encodeName(path));
    if (!info)
        return std::nullopt;
    DesktopEntry entry;
    entry.desktopFileId = desktopFileId;
    gchar *name = g_desktop_app_info_get_locale_string(info.get(), G_KEY_FILE_DESKTOP_KEY_NAME);
    entry.name = QString::fromUtf8(name);
    // This string is a copy owned by the caller, unlike the categories below, which belong to
    // `info`.
    g_free(name);
    if (const char *categories = g_desktop_app_info_get_categories(info.get()))
        entry.categories = QString::fromUtf8(categories).split(u';', Qt::SkipEmptyParts);
    entry.shown = !g_desktop_app_info_get_nodisplay(info.get())
        && !g_desktop_app_info_get_is_hidden(info.get())
        && showsOn(stringList(info.get(), G_KEY_FILE_DESKTOP_KEY_ONLY_SHOW_IN),
            stringList(info.get(), G_KEY_FILE_DESKTOP_KEY_NOT_SHOW_IN), currentDesktops);
    return entry;
}

QString DesktopEntry::desktopFileIdFor(const QString &relativePath)
{
    // Cleaning comes first, so "vendor//app.desktop" gives "vendor-app.desktop" with one dash.
    return QDir::cleanPath(relativePath).replace(u'/', u'-');
}

QStringList DesktopEntry::currentDesktops()
{
    return QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts);
}

QStringList DesktopEntry::applicationFolders()
{
    QStringList bases;
    QString dataHome = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
    // An unset or empty variable is not absolute either, so this one test covers every case for
    // the default.
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    bases.append(dataHome);
    QStringList dataDirs = splitPaths(qgetenv("XDG_DATA_DIRS"));
    if (dataDirs.isEmpty())
        dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    for (const QString &dir : std::as_const(dataDirs)) {
        if (QDir::isAbsolutePath(dir))
            bases.append(dir);
    }
    QStringList folders;
    for (const QString &base : std::as_const(bases)) {
        // No QDir::cleanPath: a ".." after a link leads where the kernel takes it, as for GLib.
        const QString folder = (base.endsWith(u'/') ? base : base + u'/') + QStringLiteral("applications");
        // "/usr/share" and "/usr/share/" give the same folder, which is kept once, at its earliest
        // place.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

bool DesktopEntry::isEntryFileName(QStringView name)
{
    return name.endsWith(u".desktop");
}
