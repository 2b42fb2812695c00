#pragma once

#include <QString>

// What the launcher asks of the desktop when the user picks an application: start it, or
// show it in the file manager. The model holds one; tests give it a fake.
class LaunchWorkspace
{
public:
    virtual ~LaunchWorkspace() = default;

    // Starts the application at `path`; throws ApplicationLaunchError when it cannot.
    virtual void openApplication(const QString &path) = 0;
    // Shows `path` selected in the file manager; returns at once.
    virtual void revealInFileManager(const QString &path) = 0;
};

// The real desktop: ApplicationLauncher and FileManagerReveal on the session bus.
class DesktopLaunchWorkspace final : public LaunchWorkspace
{
public:
    void openApplication(const QString &path) override;
    void revealInFileManager(const QString &path) override;
};
