/*
 * Starts an application from its path: open() checks that the path exists, then picks the bundle
 * or the desktop entry route by both name and file type. The bundle route gets its program from
 * bundleExecutable() and starts it detached, while the entry route leaves the launch to GIO.
 * Neither waits for the application to end. Failures are thrown as ApplicationLaunchError with a
 * text for the user.
 */
#include "platform/ApplicationLauncher.h"

#include "platform/GObjectPtr.h"
#include "platform/PlainPath.h"
#include "platform/PropertyList.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>

namespace ApplicationLauncher {
namespace {

struct GErrorDeleter
{
    void operator()(GError *error) const { g_error_free(error); }
};

void openDesktopEntry(const QString &path)
{
    const QByteArray nativePath = QFile::encodeName(path);
    // Read by its name: the launch hands the file's name and id on to the application.
    const GObjectPtr<GDesktopAppInfo> info(g_desktop_app_info_new_from_filename(nativePath.constData()));
    if (!info)
        throw ApplicationLaunchError(QStringLiteral("无法读取应用程序的桌面条目。"));
    GError *rawError = nullptr;
    if (g_app_info_launch(G_APP_INFO(info.get()), nullptr, nullptr, &rawError))
        return;
    // GIO sets the error only when the launch fails, so the early return above has nothing to
    // free. From here it is owned, and its message is copied into the exception before it is
    // freed.
    std::unique_ptr<GError, GErrorDeleter> error(rawError);
    if (error && error->message && *error->message)
        throw ApplicationLaunchError(QString::fromUtf8(error->message));
    throw ApplicationLaunchError(QStringLiteral("无法启动应用程序。"));
}

void openBundle(const QString &path)
{
    QProcess process;
    // Set as a program without arguments, so a path with spaces stays whole.
    process.setProgram(bundleExecutable(path));
    if (!process.startDetached())
        throw ApplicationLaunchError(QStringLiteral("无法启动应用程序的可执行文件。"));
}

} // namespace

bool isBundlePath(const QString &path)
{
    // Looks at the name alone; open() adds the test for a folder.
    return path.endsWith(QLatin1String(".app"), Qt::CaseInsensitive);
}

bool isDesktopEntryPath(const QString &path)
{
    return path.endsWith(QLatin1String(".desktop"));
}

QString bundleExecutable(const QString &bundlePath)
{
    const QDir contents(bundlePath + QLatin1String("/Contents"));
    const auto info = PropertyList::readDictionary(contents.filePath(QStringLiteral("Info.plist")));
    if (!info)
        throw ApplicationLaunchError(QStringLiteral("应用程序包的信息文件缺失或无法读取。"));
    // An absent key gives an invalid value, which fails the type test just as a number would.
    const QVariant name = info->value(QStringLiteral("CFBundleExecutable"));
    if (name.typeId() != QMetaType::QString || name.toString().isEmpty())
        throw ApplicationLaunchError(QStringLiteral("应用程序包没有指定可执行文件。"));
    // The name comes from a file anyone can write: only a bare name that stays inside
    // Contents/MacOS is accepted.
    if (!isPlainFileName(name.toString()))
        throw ApplicationLaunchError(QStringLiteral("应用程序包指定的可执行文件名称无效。"));
    const QFileInfo program(contents.filePath(QStringLiteral("MacOS/") + name.toString()));
    // Folders usually carry the execute permission as well, so isExecutable() alone would let one
    // through.
    if (!program.isFile() || !program.isExecutable())
        throw ApplicationLaunchError(QStringLiteral("应用程序包中的可执行文件不存在或不可执行。"));
    return program.filePath();
}

void open(const QString &path)
{
    const QFileInfo target(path);
    // QFileInfo follows links, so a link whose target is gone is reported as missing.
    if (!target.exists())
        throw ApplicationLaunchError(QStringLiteral("应用程序已不存在。"));
    if (isBundlePath(path) && target.isDir())
        return openBundle(path);
    if (isDesktopEntryPath(path) && target.isFile())
        return openDesktopEntry(path);
    throw ApplicationLaunchError(QStringLiteral("这不是可以打开的应用程序。"));
}

} // namespace ApplicationLauncher
