#include "shell/LauncherPlacement.h"

#include <algorithm>

LauncherPlacement LauncherPlacement::measure(
    const QRect &frame, const QRect &available, const std::optional<HiddenDockSettings> &hiddenDock)
{
    // QRect's right() and bottom() lie one inside the edge: work with the far edges.
    const auto farX = [](const QRect &r) { return double(r.x()) + r.width(); };
    const auto farY = [](const QRect &r) { return double(r.y()) + r.height(); };
    double left = std::max(0.0, double(available.x() - frame.x()));
    double right = std::max(0.0, farX(frame) - farX(available));
    double bottom = std::max(0.0, farY(frame) - farY(available));

    if (hiddenDock && left < kHiddenDockThreshold && right < kHiddenDockThreshold
        && bottom < kHiddenDockThreshold) {
        const double size
            = hiddenDock->tileSize ? *hiddenDock->tileSize + kHiddenDockMargin : kDefaultHiddenDockInset;
        if (hiddenDock->orientation == QStringLiteral("left"))
            left = size;
        else if (hiddenDock->orientation == QStringLiteral("right"))
            right = size;
        else
            bottom = size;
    }

    LauncherPlacement placement;
    placement.screenSize = QSizeF(frame.size());
    placement.dockInsets = QMarginsF(left, 0, right, bottom);
    placement.menuBarHeight = std::max(0.0, double(available.y() - frame.y()));
    // Without a Dock that shows on demand nothing needs the long bottom padding of the page
    // dots that keeps them clear of one; with it, the last row of a grid whose icons use the
    // full height would fall below the dots.
    placement.dockReserved = bottom > 0 || !hiddenDock;
    placement.launcherFrame = frame;
    placement.backdropFrame = QRect(frame.x(), frame.y(), frame.width(), int(placement.menuBarHeight));
    return placement;
}
