/*
 * Picks the settings program that shows application permissions on the current desktop and starts
 * it. The three-argument find() goes through the desktop names in order and asks gnome() or
 * plasma() for a command, reaching the system only through the two functions it is given; the
 * overload without arguments supplies the real ones. A command that was found can then be passed
 * to start().
 */
#include "platform/PermissionSettings.h"

#include "platform/DesktopEntry.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace PermissionSettings {
namespace {

// Where distributions install Plasma's settings modules, below their Qt plugin folders.
const QStringList kPlasmaModuleFolders {
    QStringLiteral("/usr/lib/x86_64-linux-gnu/qt6/plugins/plasma/kcms/systemsettings"),
    QStringLiteral("/usr/lib/x86_64-linux-gnu/qt5/plugins/plasma/kcms/systemsettings"),
    QStringLiteral("/usr/lib/aarch64-linux-gnu/qt6/plugins/plasma/kcms/systemsettings"),
    QStringLiteral("/usr/lib/aarch64-linux-gnu/qt5/plugins/plasma/kcms/systemsettings"),
    QStringLiteral("/usr/lib/qt6/plugins/plasma/kcms/systemsettings"),
    QStringLiteral("/usr/lib/qt/plugins/plasma/kcms/systemsettings"),
    QStringLiteral("/usr/lib64/qt6/plugins/plasma/kcms/systemsettings"),
    QStringLiteral("/usr/lib64/qt5/plugins/plasma/kcms/systemsettings"),
};

// Plasma's module of application permissions (it comes with flatpak-kcm).
const QString kPlasmaModule = QStringLiteral("kcm_flatpak");

std::optional<SettingsCommand> gnome(const FindExecutable &findExecutable)
{
    const QString program = findExecutable(QStringLiteral("gnome-control-center"));
    if (program.isEmpty())
        return std::nullopt;
    return SettingsCommand {program, {QStringLiteral("applications")}};
}

std::optional<SettingsCommand> plasma(const FindExecutable &findExecutable, const FileExists &fileExists)
{
    // The module is looked for first, since the settings program can be installed without it and
    // would then lack the page. One hit is enough, for example
    // "/usr/lib/qt6/plugins/plasma/kcms/systemsettings/kcm_flatpak.so".
    const bool installed
        = std::any_of(kPlasmaModuleFolders.cbegin(), kPlasmaModuleFolders.cend(), [&](const QString &folder) {
              return fileExists(folder + u'/' + kPlasmaModule + QStringLiteral(".so"));
          });
    if (!installed)
        return std::nullopt;
    // The unversioned name wins when both are installed.
    for (const QString name : {QStringLiteral("systemsettings"), QStringLiteral("systemsettings5")}) {
        const QString program = findExecutable(name);
        if (!program.isEmpty())
            return SettingsCommand {program, {kPlasmaModule}};
    }
    return std::nullopt;
}

} // namespace

std::optional<SettingsCommand> find(
    const QStringList &currentDesktops, const FindExecutable &findExecutable, const FileExists &fileExists)
{
    for (const QString &desktop : currentDesktops) {
        std::optional<SettingsCommand> command;
        if (desktop.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0)
            command = gnome(findExecutable);
        else if (desktop.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0)
            command = plasma(findExecutable, fileExists);
        // With "ubuntu", "GNOME" the first name matches neither branch and leaves the command
        // empty, so the loop goes on to the second. A known desktop whose program is missing is
        // passed over in the same way.
        if (command)
            return command;
    }
    return std::nullopt;
}

std::optional<SettingsCommand> find()
{
    return find(
        DesktopEntry::currentDesktops(),
        [](const QString &name) { return QStandardPaths::findExecutable(name); },
        [](const QString &path) { return QFileInfo::exists(path); });
}

bool start(const SettingsCommand &command)
{
    // True means that the process was started, not that the page opened.
    return QProcess::startDetached(command.program, command.arguments);
}

} // namespace PermissionSettings
