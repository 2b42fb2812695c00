/*
 * Passes each desktop request straight to the matching platform helper, keeping no state of its
 * own.
 */
#include "platform/LaunchWorkspace.h"

#include "platform/ApplicationLauncher.h"
#include "platform/FileManagerReveal.h"

void DesktopLaunchWorkspace::openApplication(const QString &path)
{
    ApplicationLauncher::open(path);
}

void DesktopLaunchWorkspace::revealInFileManager(const QString &path)
{
    FileManagerReveal::showItem(path);
}
