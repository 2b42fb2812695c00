#pragma once

#include "platform/LocalizedError.h"

#include <QString>

// Why an application could not be started, as the sentence the user reads after "无法打开：".
class ApplicationLaunchError : public LocalizedError
{
public:
    using LocalizedError::LocalizedError;
};

// Starts installed applications the way a desktop would, never through a shell.
//
// An application bundle (a folder named "*.app" in any letter case) starts its
// Contents/MacOS/<CFBundleExecutable> as a detached process; a freedesktop desktop entry
// ("*.desktop") is launched by GIO, which also expands its Exec field codes.
namespace ApplicationLauncher {

// Starts the application whose id (resolved path) is `path`; throws ApplicationLaunchError.
void open(const QString &path);

// The program a bundle starts: the executable its Info.plist names, which must be a plain
// file name inside Contents/MacOS; throws ApplicationLaunchError when there is none.
QString bundleExecutable(const QString &bundlePath);

bool isBundlePath(const QString &path);
bool isDesktopEntryPath(const QString &path);

} // namespace ApplicationLauncher
