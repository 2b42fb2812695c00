#pragma once

#include <xcb/xcb.h>

// Whether a top-level window's opacity shows on this display. Only an X server with a
// compositing manager blends windows by their opacity; Qt's Wayland and offscreen platforms
// have no window opacity at all (and warn at every attempt), and an X server without a
// compositor ignores it.
namespace WindowOpacity {

// On the program's display, asked afresh (one round trip on X11).
bool isAvailable();

// Whether a compositing manager owns the selection _NET_WM_CM_S<screen> on `connection`.
bool hasCompositingManager(xcb_connection_t *connection, int screen);

} // namespace WindowOpacity
