#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A program of the desktop's own settings, started with fixed arguments, never through a
// shell.
struct SettingsCommand
{
    QString program; // absolute, as found on the search path
    QStringList arguments;

    friend bool operator==(const SettingsCommand &, const SettingsCommand &) = default;
};

// Where a user of this desktop grants applications access to data: GNOME's application
// settings (per-application permissions, Flatpak's among them) and KDE Plasma's
// application permissions module. Other desktops have no such page.
namespace PermissionSettings {

// The program found on the search path under a name, empty when none.
using FindExecutable = std::function<QString(const QString &name)>;
// Whether a file exists.
using FileExists = std::function<bool(const QString &path)>;

// The page for the first of `currentDesktops` (XDG_CURRENT_DESKTOP's entries, e.g.
// "ubuntu", "GNOME") that has one whose program (and for Plasma its module) is installed;
// nullopt when none has.
std::optional<SettingsCommand> find(
    const QStringList &currentDesktops, const FindExecutable &findExecutable, const FileExists &fileExists);

// The page of this session's desktop.
std::optional<SettingsCommand> find();

// Starts `command` detached; false when it could not be started.
bool start(const SettingsCommand &command);

} // namespace PermissionSettings
