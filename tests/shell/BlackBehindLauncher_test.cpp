/*
 * Checks, from a table of sessions, whether black is drawn behind the launcher, given the platform
 * name, the environment and whether window opacity shows. The environments are built in the test
 * and handed over as arguments, so the answers do not depend on the desktop that runs it.
 */
#include "shell/BlackBehindLauncher.h"
#include "support/EnvironmentWith.h"

#include <gtest/gtest.h>

namespace {

TEST(BlackBehindLauncher, GnomeWestonX11WithoutCompositingAndOffscreenDrawBlackKWinAndSwayDoNot)
{
    const QString desktop = QStringLiteral("XDG_CURRENT_DESKTOP");
    const QString session = QStringLiteral("XDG_SESSION_DESKTOP");
    const QString wayland = QStringLiteral("wayland");
    // One session and its expected answer. In these rows windowOpacityShows decides for X11: under
    // "xcb" false gives black and true does not, even when the desktop is GNOME.
    struct Row
    {
        const char *name;
        QString platform;
        QProcessEnvironment environment;
        bool windowOpacityShows;
        bool black;
    };
    // XDG_CURRENT_DESKTOP may list several names separated by colons, and a name has to match as a
    // whole: "ubuntu:GNOME" counts as GNOME, "GNOMEish" does not. A Wayland session that names no
    // desktop is taken not to draw black.
    const Row rows[] = {
        {"GNOME Shell on Wayland", wayland, environmentWith({{desktop, QStringLiteral("GNOME")}}), false,
            true},
        {"Ubuntu's GNOME session", QStringLiteral("wayland-egl"),
            environmentWith({{desktop, QStringLiteral("ubuntu:GNOME")}}), false, true},
        {"GNOME Classic", wayland, environmentWith({{desktop, QStringLiteral("GNOME-Classic:GNOME")}}), false,
            true},
        {"weston named by the session", wayland, environmentWith({{session, QStringLiteral("weston")}}),
            false, true},
        {"weston named as the desktop", wayland, environmentWith({{desktop, QStringLiteral("Weston")}}),
            false, true},
        {"KDE Plasma on Wayland", wayland, environmentWith({{desktop, QStringLiteral("KDE")}}), false, false},
        {"sway", wayland,
            environmentWith(
                {{desktop, QStringLiteral("sway")}, {QStringLiteral("SWAYSOCK"), QStringLiteral("/s")}}),
            false, false},
        {"a desktop whose name only contains GNOME", wayland,
            environmentWith({{desktop, QStringLiteral("GNOMEish")}}), false, false},
        {"an unknown Wayland desktop", wayland, QProcessEnvironment(), false, false},
        {"X11 without a compositing manager", QStringLiteral("xcb"), QProcessEnvironment(), false, true},
        {"X11 with a compositing manager", QStringLiteral("xcb"), QProcessEnvironment(), true, false},
        {"X11 under GNOME with a compositing manager", QStringLiteral("xcb"),
            environmentWith({{desktop, QStringLiteral("GNOME")}}), true, false},
        {"no display at all: nothing behind", QStringLiteral("offscreen"), QProcessEnvironment(), false,
            true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            BlackBehindLauncher::isDrawn(row.platform, row.environment, row.windowOpacityShows), row.black);
    }
}

} // namespace
