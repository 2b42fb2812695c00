/*
 * Decides from the Qt platform name first, and consults the session's desktop names only on
 * Wayland, where the platform name does not tell one compositor from another.
 */
#include "shell/BlackBehindLauncher.h"

#include "platform/DesktopNames.h"
#include "session/WindowOpacity.h"

#include <QGuiApplication>

namespace BlackBehindLauncher {

namespace {

bool sessionNames(const QProcessEnvironment &environment, QLatin1String desktop)
{
    // Either variable is enough: a session that sets just one of them is still recognised.
    for (const char *variable : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP"}) {
        if (DesktopNames::includes(environment.value(QLatin1String(variable)), desktop))
            return true;
    }
    return false;
}

} // namespace

bool isDrawn(const QString &platformName, const QProcessEnvironment &environment, bool windowOpacityShows)
{
    if (platformName == QLatin1String("offscreen"))
        return true;
    if (platformName == QLatin1String("xcb"))
        return !windowOpacityShows;
    // Matched by prefix, so that variants such as "wayland-egl" count too; other platforms answer
    // false.
    if (!platformName.startsWith(QLatin1String("wayland")))
        return false;
    // GNOME Classic and Ubuntu's session name GNOME among their desktops too.
    return sessionNames(environment, QLatin1String("GNOME"))
        || sessionNames(environment, QLatin1String("weston"));
}

bool isDrawn()
{
    return isDrawn(QGuiApplication::platformName(), QProcessEnvironment::systemEnvironment(),
        WindowOpacity::isAvailable());
}

} // namespace BlackBehindLauncher
