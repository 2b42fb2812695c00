#pragma once

#include <QPointF>

#include <optional>

// What an icon drag asks of the window system beyond Qt's events.
namespace DragWindowSystem {

// The pointer at this moment.
struct PointerState
{
    bool leftButtonDown = false;
    // In Qt's global coordinates.
    QPointF globalPosition;
};

// The pointer as the window system sees it now: on X11 the server's own button state, which
// also knows of a release that no window of ours received; elsewhere what the application
// last heard. Nothing when the X server does not answer.
std::optional<PointerState> queryPointer();

// Whether a separate translucent, click-through window can float above the launcher: on
// X11 only while a compositing manager runs (without one a translucent window shows black),
// and not at all on the other platforms, where such a window cannot be placed over the
// launcher reliably.
bool supportsOverlayWindow();

} // namespace DragWindowSystem
