/*
 * Checks, row by row, how a screen's frame, its available area and the optional settings of a
 * hidden Dock turn into insets, a menu bar height and the two window frames. Each row goes through
 * one call of measure, and all its results are compared. The differences between frame and
 * available area give the reserved strips; the hidden Dock's settings add room that no strip
 * shows.
 */
#include "shell/LauncherPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(LauncherPlacement, MeasuresTheDockAndTheMenuBarFromTheScreensReservedStrips)
{
    using Dock = std::optional<LauncherPlacement::HiddenDockSettings>;
    using Settings = LauncherPlacement::HiddenDockSettings;
    struct Row
    {
        const char *name;
        QRect frame;
        QRect available;
        // Empty means no settings at all, while Dock(std::in_place) holds settings left at their
        // defaults. With nothing reserved, the first gives a bottom inset of 0 and the second 72.
        Dock hiddenDock;
        // The top inset is 0 in every row: a strip at the top is expected in menuBar instead.
        QMarginsF insets; // left, top, right, bottom
        double menuBar;
        // False only for a Dock hidden at the left or right; one hidden at the bottom still
        // expects true.
        bool reserved;
        QRect backdrop;
    };
    const QRect screen(0, 0, 1440, 900);
    // For the bottom panel, the available area ends at 28 + 824 = 852, so 900 - 852 leaves an
    // inset of 48. On the second screen it is 1440 - (25 + 1335) = 80, and x starts at 1440 for
    // both rectangles, so no side inset results.
    const Row rows[] = {
        {"nothing reserved and no Dock settings: no room kept, nothing comes up at the bottom", screen,
            screen, {}, {0, 0, 0, 0}, 0, true, QRect(0, 0, 1440, 0)},
        {"a top bar alone keeps nothing at the bottom", screen, QRect(0, 32, 1440, 868), {}, {0, 0, 0, 0}, 32,
            true, QRect(0, 0, 1440, 32)},
        {"a hidden Dock with default settings keeps 72 at the bottom", screen, screen, Dock(std::in_place),
            {0, 0, 0, 72}, 0, true, QRect(0, 0, 1440, 0)},
        {"a bottom panel", screen, QRect(0, 28, 1440, 824), {}, {0, 0, 0, 48}, 28, true,
            QRect(0, 0, 1440, 28)},
        {"a Dock on the left", screen, QRect(64, 25, 1376, 875), {}, {64, 0, 0, 0}, 25, true,
            QRect(0, 0, 1440, 25)},
        {"a Dock on the right", screen, QRect(0, 25, 1370, 875), {}, {0, 0, 70, 0}, 25, true,
            QRect(0, 0, 1440, 25)},
        {"a hidden Dock with tiles of 48", screen, screen, Settings {48, {}}, {0, 0, 0, 72}, 0, true,
            QRect(0, 0, 1440, 0)},
        {"a hidden Dock on the left", screen, screen, Settings {48, QStringLiteral("left")}, {72, 0, 0, 0}, 0,
            false, QRect(0, 0, 1440, 0)},
        {"a hidden Dock on the right without a tile size", screen, screen,
            Settings {std::nullopt, QStringLiteral("right")}, {0, 0, 72, 0}, 0, false, QRect(0, 0, 1440, 0)},
        {"a strip under 2 with Dock settings counts as a hidden Dock, and stays", screen,
            QRect(1, 0, 1439, 900), Dock(std::in_place), {1, 0, 0, 72}, 0, true, QRect(0, 0, 1440, 0)},
        {"a strip under 2 without them is only that strip", screen, QRect(1, 0, 1439, 900), {}, {1, 0, 0, 0},
            0, true, QRect(0, 0, 1440, 0)},
        {"a second screen to the right", QRect(1440, 0, 2560, 1440), QRect(1440, 25, 2560, 1335), {},
            {0, 0, 0, 80}, 25, true, QRect(1440, 0, 2560, 25)},
        {"an available area beyond the frame counts as nothing", screen, QRect(-10, -10, 1460, 920), {},
            {0, 0, 0, 0}, 0, true, QRect(0, 0, 1440, 0)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const LauncherPlacement placement
            = LauncherPlacement::measure(row.frame, row.available, row.hiddenDock);
        EXPECT_EQ(placement.screenSize, QSizeF(row.frame.size()));
        EXPECT_EQ(placement.dockInsets, row.insets);
        EXPECT_DOUBLE_EQ(placement.menuBarHeight, row.menuBar);
        EXPECT_EQ(placement.dockReserved, row.reserved);
        EXPECT_EQ(placement.launcherFrame, row.frame);
        EXPECT_EQ(placement.backdropFrame, row.backdrop);
    }
}

} // namespace
