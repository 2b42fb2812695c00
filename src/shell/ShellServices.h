#pragma once

#include <functional>

class LauncherModel;

// The operations of the program's settings, icon and file-panel parts that the shell calls
// at start-up, when it shows the launcher and at quit. Each does nothing here; the part that
// owns an operation provides it by overriding it.
class ShellServices
{
public:
    virtual ~ShellServices() = default;

    // Applies the program's own icon for the current style and appearance (`model` is null
    // at quit when start-up handed over); `force` writes it onto the bundle even when it is
    // unchanged.
    virtual void applyApplicationIcon(LauncherModel *model, bool force) { }
    // Calls `changed` on the main thread whenever the desktop's appearance changes, until
    // stopObservingAppearance().
    virtual void observeAppearance(std::function<void()> changed) { }
    virtual void stopObservingAppearance() { }

    // Brings an open standalone file panel to the front instead of showing the launcher, and
    // answers true; false when no such panel is open or being prepared.
    virtual bool focusDesktopFilePanelIfNeeded(LauncherModel &model) { return false; }
    // Hides every other running copy of the launcher, this build's and the preview build's.
    virtual void hideOtherLauncherInstances(LauncherModel &model) { }

    // Turns launch at login on once per user.
    virtual void applyDefaultLaunchAtLogin(LauncherModel &model) { }
    // Starts the first run's request for access to other applications' data, once.
    virtual void requestFirstLaunchSystemPermissionsIfNeeded(LauncherModel &model) { }
    // Makes the custom-icon open panel ready, without showing it.
    virtual void prepareCustomIconPanel(LauncherModel &model) { }
    // Whether the desktop's appearance is dark now (what the icon choices are drawn for).
    virtual bool isDarkAppearance() const { return false; }
};
