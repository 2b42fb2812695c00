#pragma once

#include <QString>

// XDG_CURRENT_DESKTOP (and XDG_SESSION_DESKTOP) hold a colon-separated list of desktop names,
// e.g. "ubuntu:GNOME"; desktops differ in case ("sway", "Weston").
namespace DesktopNames {

// Whether the colon-separated `list` names `desktop`, ignoring case.
bool includes(const QString &list, QLatin1String desktop);

} // namespace DesktopNames
