#pragma once

#include <QProcessEnvironment>
#include <QString>

class QWidget;
class QScreen;

// How the launcher window comes to cover its screen. Most displays are asked for the
// toplevel's full-screen state, which also lifts it over panels and bars. Sway draws black
// behind a full-screen surface instead of the desktop, so that a translucent launcher and
// its fades would show black where the desktop belongs: there the window keeps one fixed
// size, that of the screen, which sway shows as a floating window of that size over the
// whole output, above the desktop, the other windows and a docked bar (only surfaces of the
// top and overlay layers stay above it), with the keyboard focus. GNOME Shell draws black
// behind a full-screen window too, but keeps any other window below its top bar, cut off at
// the bottom: there full screen covers the screen, and the fades pass through black.
namespace ScreenCovering {

enum class Way {
    FullScreenState,
    ScreenSizedFloatingWindow,
};

// The way for the Qt platform `platformName` in a session whose environment is `environment`.
Way choose(const QString &platformName, const QProcessEnvironment &environment);
// The way for this program's display and session.
Way current();

// Asks the display for `window` to cover `screen` (null: the window's own size stays) the
// way `way`; before the window is shown, so that the display sees it from the first frame.
void apply(QWidget &window, QScreen *screen, Way way);

} // namespace ScreenCovering
