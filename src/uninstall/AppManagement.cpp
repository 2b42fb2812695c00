/*
 * Judges whether an application bundle may be removed and whether it is running. Paths are
 * compared after resolvedPath has followed their links, so two routes to one folder count as the
 * same place. unavailableReason goes from tests on the path text to tests on the file system, and
 * its default ownUrl comes from mainBundleUrl. running reads the executable link of each numbered
 * process folder and looks for one inside the bundle.
 */
#include "uninstall/AppManagement.h"

#include "uninstall/FileUrls.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace AppManagement {
namespace {

using FileUrls::lastComponent;
using FileUrls::pathExtension;

// realpath needs every component to exist; nullopt tells resolvedPath to try again one folder
// higher.
std::optional<QString> realPath(const QString &path)
{
    char buffer[PATH_MAX];
    if (!::realpath(QFile::encodeName(path).constData(), buffer))
        return std::nullopt;
    return QFile::decodeName(buffer);
}

// The current user may remove the directory entry: the holding folder is writable and
// searchable, and a sticky folder also requires owning the item or the folder.
bool currentUserMayDelete(const QString &path)
{
    const QString parent = FileUrls::parentPath(path);
    const QByteArray parentName = QFile::encodeName(parent);
    if (::access(parentName.constData(), W_OK | X_OK) != 0)
        return false;
    struct stat folder;
    struct stat item;
    // stat follows a link to the holding folder, while lstat looks at the item itself, because the
    // entry is what gets removed, not its target.
    if (::stat(parentName.constData(), &folder) != 0
        || ::lstat(QFile::encodeName(path).constData(), &item) != 0)
        return false;
    if (folder.st_mode & S_ISVTX) {
        const uid_t user = ::geteuid();
        return user == 0 || item.st_uid == user || folder.st_uid == user;
    }
    return true;
}

} // namespace

QString resolvedPath(const QString &path)
{
    const QString standardized = FileUrls::standardizedPath(path);
    if (standardized.isEmpty() || standardized == u"/")
        return standardized;
    if (const std::optional<QString> real = realPath(standardized))
        return FileUrls::standardizedPath(*real);
    // Climbs until an existing folder resolves, then puts the missing names back. If /a/link
    // points to /data and x is missing, /a/link/x fails, /a/link gives /data, and the result is
    // /data/x. The root test above ends the recursion.
    const QString parent = FileUrls::parentPath(standardized);
    const QString resolvedParent = resolvedPath(parent);
    return FileUrls::standardizedPath(resolvedParent + u'/' + lastComponent(standardized));
}

QUrl mainBundleUrl()
{
    const QString executable = resolvedPath(QStringLiteral("/proc/self/exe"));
    QString folder = FileUrls::parentPath(executable);
    // <name>.app/Contents/MacOS/<executable>
    const QString macos = folder;
    const QString contents = FileUrls::parentPath(macos);
    const QString bundle = FileUrls::parentPath(contents);
    // /opt/Foo.app/Contents/MacOS/Foo gives /opt/Foo.app, while /usr/bin/foo stays at /usr/bin.
    if (lastComponent(macos) == u"MacOS" && lastComponent(contents) == u"Contents"
        && pathExtension(bundle).compare(u"app", Qt::CaseInsensitive) == 0)
        folder = bundle;
    return QUrl::fromLocalFile(folder);
}

std::optional<QString> unavailableReason(const QUrl &application, const QUrl &ownUrl)
{
    const QString standardized = FileUrls::standardizedPath(application);
    // Asked for every tile shown, most of them desktop entries: what is no bundle by its own
    // name is told so before its links are followed.
    if (pathExtension(standardized).toLower() != u"app")
        return QStringLiteral("只能移除应用程序");
    // A link named Foo.app that leads to a folder without the extension is refused by the second
    // test.
    const QString resolved = resolvedPath(standardized);
    if (pathExtension(resolved).toLower() != u"app")
        return QStringLiteral("只能移除应用程序");

    const QString own = resolvedPath(FileUrls::standardizedPath(ownUrl));
    if (!own.isEmpty() && resolved == own)
        return QStringLiteral("Tilvane正在运行，不能在这里移除自身");

    if (resolved == u"/System" || resolved.startsWith(u"/System/") || resolved.startsWith(u"/Library/Apple/"))
        return QStringLiteral("macOS 系统应用不能移除");

    // Only the folders above the bundle are split, so its own ".app" does not count;
    // /Applications/A.app/Contents/B.app is refused because of A.app.
    const QStringList holders = FileUrls::parentPath(resolved).split(u'/', Qt::SkipEmptyParts);
    for (const QString &component : holders) {
        if (component.toLower().endsWith(u".app"))
            return QStringLiteral("这是另一个应用的内置组件");
    }

    // resolvedPath also returns a path for an item that does not exist, so existence needs its own
    // test. stat follows links, so a link to a bundle folder passes.
    struct stat status;
    if (::stat(QFile::encodeName(standardized).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return QStringLiteral("这个应用已不在原来的位置");

    if (!currentUserMayDelete(standardized))
        return QStringLiteral("当前账户没有移除此应用的权限，请在访达中操作");

    return std::nullopt;
}

bool running(const QUrl &application, const QString &procRoot)
{
    const QString bundle = resolvedPath(FileUrls::standardizedPath(application));
    // An empty bundle would make the prefix below "/", which every absolute executable path starts
    // with.
    if (bundle.isEmpty() || bundle == u"/")
        return false;
    // The slash keeps /opt/Foo.app from matching /opt/Foo.app2/run.
    const QString inside = bundle + u'/';
    QDirIterator processes(procRoot, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    while (processes.hasNext()) {
        processes.next();
        const QString pid = processes.fileName();
        bool numeric = false;
        pid.toULongLong(&numeric);
        if (!numeric)
            continue;
        char target[PATH_MAX];
        const QByteArray link = QFile::encodeName(processes.filePath() + QStringLiteral("/exe"));
        // readlink adds no terminating NUL, so the length bounds the text; a completely filled
        // buffer may hold a cut path and is passed over.
        const ssize_t length = ::readlink(link.constData(), target, sizeof target);
        // Other users' processes do not show their executable; they cannot be this user's bundle.
        if (length <= 0 || static_cast<size_t>(length) >= sizeof target)
            continue;
        QString executable = QFile::decodeName(QByteArray(target, length));
        // A process whose executable was replaced or deleted still runs from the bundle.
        if (executable.endsWith(u" (deleted)"))
            executable.chop(10);
        // A deleted executable no longer resolves itself, but its existing parent folders still
        // do, so it remains comparable with the bundle.
        executable = resolvedPath(executable);
        if (executable == bundle || executable.startsWith(inside))
            return true;
    }
    return false;
}

} // namespace AppManagement
