#pragma once

#include <QProcessEnvironment>
#include <QString>

// Whether the display shows black, not the desktop, through the launcher's windows where they
// are translucent: then a fade of their contents passes through black and the shrink leaves a
// black border, unless the launcher lays the desktop's picture beneath them itself. GNOME
// Shell puts a black layer behind any full-screen window that is not opaque, weston shows its
// full-screen surfaces on black, an X server without a compositing manager blends nothing, and
// an offscreen display has nothing behind at all. KWin shows the desktop, and sway floats the
// launcher over it.
namespace BlackBehindLauncher {

// For the Qt platform `platformName` in a session whose environment is `environment`, where
// `windowOpacityShows` tells whether the display blends windows by their opacity.
bool isDrawn(const QString &platformName, const QProcessEnvironment &environment, bool windowOpacityShows);
// For this program's display and session, now.
bool isDrawn();

} // namespace BlackBehindLauncher
