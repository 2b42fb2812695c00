/*
 * Binds the model's service slots to working implementations. Two local adapters reshape calls
 * that do not fit their slot: one turns a failed Trash result into an exception, the other turns a
 * QScreen into a size and a screen number. Scanning, rendering and trashing happen when a slot is
 * called, while the lookup of the permission settings runs during construction.
 */
#include "model/LauncherModelServices.h"

#include "model/AppScanner.h"
#include "model/WallpaperRenderer.h"
#include "platform/BackgroundTask.h"
#include "platform/Clock.h"
#include "platform/DesktopPicture.h"
#include "platform/FileError.h"
#include "platform/LaunchWorkspace.h"
#include "platform/LoginItemService.h"
#include "platform/PermissionSettings.h"
#include "platform/Trash.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>

namespace {

void moveToTrash(const QString &path)
{
    const Trash::ItemResult result = Trash::moveToTrash({path}, QDateTime::currentDateTime()).value(0);
    if (!result.moved())
        throw FileError::fromErrno(FileError::Operation::Move, path, result.errorNumber);
}

std::optional<QString> systemDesktopPicture(QScreen *screen)
{
    // indexOf() gives -1 for a screen that is not in the list, which the clamp below turns into 0,
    // the first screen. The screen is dereferenced, so it must not be null.
    const int screenNumber = int(QGuiApplication::screens().indexOf(screen));
    return DesktopPicture::current(screen->geometry().size(), std::max(0, screenNumber));
}

} // namespace

LauncherModelServices::LauncherModelServices()
    : trashCustomIcon(moveToTrash)
    , scanApplications([](const QStringList &customDirectories) {
        QList<AppRecord> found = AppScanner::scan(customDirectories);
        // Beside the merge of what was found: nothing waits for the watches.
        BackgroundTask::pool()->start(AppScanner::watchUnchanged);
        return found;
    })
    , workspace(std::make_shared<DesktopLaunchWorkspace>())
    , desktopPicture(systemDesktopPicture)
    , renderWallpaper(WallpaperRenderer::renderFile)
    , scheduleDelayedCall([](int milliseconds, QObject *context, std::function<void()> call) {
        QTimer::singleShot(milliseconds, context, std::move(call));
    })
    , clock(&SteadyClock::shared())
    , loginItem(std::make_shared<AutostartLoginItem>())
{
    // The lambda keeps its own copy of the command, because the optional ends with this statement.
    if (const std::optional<SettingsCommand> command = PermissionSettings::find())
        openPermissionSettings = [command = *command] { return PermissionSettings::start(command); };
}
