#pragma once

#include <QFlags>

#include <xcb/xcb.h>

class QWindow;

// The window-manager hints that keep the launcher and its backdrop over every other window
// on every desktop and out of task bars and pagers, and that give the launcher the whole
// screen above panels and bars (EWMH _NET_WM_STATE and _NET_WM_DESKTOP).
namespace X11WindowHints {

enum class Hint {
    Above = 0x1, // _NET_WM_STATE_ABOVE
    Sticky = 0x2, // _NET_WM_STATE_STICKY
    SkipTaskbar = 0x4, // _NET_WM_STATE_SKIP_TASKBAR
    SkipPager = 0x8, // _NET_WM_STATE_SKIP_PAGER
    AllDesktops = 0x10, // _NET_WM_DESKTOP 0xFFFFFFFF
    // _NET_WM_STATE_FULLSCREEN: window managers that fit other windows into the work area
    // (or below a panel) give such a window the whole monitor, above docks and panels.
    FullScreen = 0x20,
};
Q_DECLARE_FLAGS(Hints, Hint)

// What the launcher window and the backdrop window carry: every hint but FullScreen, which
// only the launcher window adds (the backdrop is a strip along the top of it).
Hints launcherHints();

enum class Result {
    Applied,
    NotX11, // the program does not run on an X server: nothing was done
};

// Gives `window` exactly `hints` among the six (those left out are removed), creating its
// native window when needed. Call it before every show of the window: the window manager
// reads the properties when it maps the window and, as EWMH asks, drops them when the window
// is hidden; Qt keeps them when it adds its own states at show time. On a shown window the
// requests go to the window manager instead, which carries them out (nothing happens where
// there is none).
Result apply(QWindow &window, Hints hints);

// The same on any X connection and top-level window; ends with a flush.
void apply(xcb_connection_t *connection, xcb_window_t window, Hints hints);

} // namespace X11WindowHints

Q_DECLARE_OPERATORS_FOR_FLAGS(X11WindowHints::Hints)
