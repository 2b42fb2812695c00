#pragma once

#include "model/AppRecord.h"
#include "model/UninstallEngine.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class CustomIconPicker;
class DesktopFilePanels;
class LaunchWorkspace;
class LoginItemService;
class QObject;
class QScreen;
class QUrl;

// What the launcher model reaches beyond itself, handed to it in one piece. A
// default-constructed value holds the real services; tests replace single members.
struct LauncherModelServices
{
    // Moves a custom icon file to the Trash; throws LocalizedError on failure.
    using TrashOperation = std::function<void(const QString &path)>;
    // Opens the desktop's application-permission settings; false when they could not be
    // started.
    using OpenSettingsOperation = std::function<bool()>;
    // Finds the installed applications; runs off the main thread and must touch nothing of
    // the model.
    using ScanOperation = std::function<QList<AppRecord>(const QStringList &customDirectories)>;
    // Where the desktop picture of a screen comes from: a local file, or none.
    using DesktopPictureSource = std::function<std::optional<QString>(QScreen *screen)>;
    // Renders a picture file for a screen size; runs off the main thread, so it may touch
    // QImage only. Null when the file cannot be rendered.
    using WallpaperRenderOperation = std::function<QImage(const QString &path, QSize screenSize)>;
    // Runs `call` on the thread of `context` after `milliseconds`, unless `context` is
    // destroyed first.
    using DelayedCallScheduler
        = std::function<void(int milliseconds, QObject *context, std::function<void()> call)>;

    // The real services: the freedesktop Trash, the application scanner, the desktop's
    // launcher and file manager, the desktop picture setting, the wallpaper renderer, a
    // single-shot timer, the steady clock, the autostart entry and the uninstaller. The model
    // has no widgets and no session bus, so the custom-icon picker, the standalone file panels
    // and the hiding of other running copies are left empty: the program installs them
    // (without panels nothing is asked).
    LauncherModelServices();

    // Clears the custom icon files.
    TrashOperation trashCustomIcon;
    // Where the user picks the pictures of custom icons; none: no picture can be picked.
    std::shared_ptr<CustomIconPicker> customIconPicker;
    // Fills the catalogue.
    ScanOperation scanApplications;
    // Starts applications and reveals them in the file manager.
    std::shared_ptr<LaunchWorkspace> workspace;
    // The picture behind the launcher, and how it is blurred for a screen.
    DesktopPictureSource desktopPicture;
    WallpaperRenderOperation renderWallpaper;
    // Delays the merge highlight of a drag.
    DelayedCallScheduler scheduleDelayedCall;
    // The time that timed behaviours read (holds, hovers, debounces); never null.
    const Clock *clock;
    // Launch at login; never null.
    std::shared_ptr<LoginItemService> loginItem;
    // Open and save panels shown as windows of their own; null: no panel is shown.
    std::shared_ptr<DesktopFilePanels> filePanels;
    // Asks the other running copies of the launcher to hide; empty: there are none to ask.
    std::function<void()> hideOtherInstances;
    // Where the user grants access to other applications' data: the desktop's
    // application-permission settings (GNOME, KDE Plasma), looked up once; empty where the
    // desktop has none, and then nothing offers to open them.
    OpenSettingsOperation openPermissionSettings;
    // The uninstaller's precheck, scan, removal and purge.
    UninstallEngine uninstallEngine;
};
