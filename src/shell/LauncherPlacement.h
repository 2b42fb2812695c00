#pragma once

#include <QMarginsF>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <optional>

// Where the launcher goes on a screen and what it learns there about the Dock and the menu
// bar: the screen's reserved strips (its frame minus its available area) stand for both, the
// top strip being the menu bar and the left, right and bottom strips the Dock. Qt's
// coordinates: y grows downwards, so the menu bar lies at the top of the frame.
struct LauncherPlacement
{
    // A Dock no wider than this on every side counts as hidden (it only shows on demand).
    static constexpr double kHiddenDockThreshold = 2;
    // The room kept for a hidden Dock: its tile size plus this, or kDefaultHiddenDockInset
    // without a tile size.
    static constexpr double kHiddenDockMargin = 24;
    static constexpr double kDefaultHiddenDockInset = 72;

    // What is known of a Dock that hides itself: its tile size and the side it sits on
    // ("left", "right"; anything else is the bottom). Linux desktops have no hidden Dock to
    // read settings of: the shell passes none, and a screen with nothing reserved on its
    // bottom, left and right edges keeps no room there.
    struct HiddenDockSettings
    {
        std::optional<double> tileSize;
        QString orientation;
    };

    QSizeF screenSize; // the screen's frame
    QMarginsF dockInsets; // left (leading), top (always 0), right (trailing), bottom
    double menuBarHeight = 0;
    // Nothing can come up over the bottom edge: the bottom inset is above 0, or there is no
    // Dock that shows on demand (none on Linux). The page dots then keep only a short padding.
    bool dockReserved = false;
    QRect launcherFrame; // the whole screen
    QRect backdropFrame; // the menu-bar strip along the top of the screen; empty without one

    // Measures a screen of frame `frame` whose area left free of panels is `available`; room
    // for a hidden Dock is kept only when its settings are given.
    static LauncherPlacement measure(const QRect &frame, const QRect &available,
        const std::optional<HiddenDockSettings> &hiddenDock = std::nullopt);

    friend bool operator==(const LauncherPlacement &, const LauncherPlacement &) = default;
};
