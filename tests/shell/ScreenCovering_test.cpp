/*
 * Checks first how the way of covering the screen is chosen, then what applying it does to a
 * widget. The choice is tested as a table of platform names and environments, passed as arguments
 * so that the test process's own variables need no change. The second test applies both ways in
 * turn to one window, so each has to undo what the other left.
 */
#include "shell/ScreenCovering.h"
#include "support/EnvironmentWith.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(ScreenCovering, OnlySwayOnNativeWaylandGetsTheScreenSizedFloatingWindow)
{
    using Way = ScreenCovering::Way;
    const QString sock = QStringLiteral("SWAYSOCK");
    const QString desktop = QStringLiteral("XDG_CURRENT_DESKTOP");
    struct Row
    {
        const char *name;
        QString platform;
        QProcessEnvironment environment;
        Way way;
    };
    // Either variable is enough, but only on a Wayland platform, of which "wayland-egl" is one.
    // The desktop variable is a list split at colons and compared by whole entries without regard
    // to case: "Unity:Sway" matches, "swaywm-fork" does not.
    const Row rows[] = {
        {"sway's socket on Wayland", QStringLiteral("wayland"),
            environmentWith({{sock, QStringLiteral("/run/user/1000/sway-ipc.1000.42.sock")}}),
            Way::ScreenSizedFloatingWindow},
        {"sway named by the desktop, among others", QStringLiteral("wayland-egl"),
            environmentWith({{desktop, QStringLiteral("Unity:Sway")}}), Way::ScreenSizedFloatingWindow},
        {"an empty socket variable is no sway", QStringLiteral("wayland"),
            environmentWith({{sock, QString()}}), Way::FullScreenState},
        {"KDE on Wayland", QStringLiteral("wayland"), environmentWith({{desktop, QStringLiteral("KDE")}}),
            Way::FullScreenState},
        {"GNOME on Wayland", QStringLiteral("wayland"), environmentWith({{desktop, QStringLiteral("GNOME")}}),
            Way::FullScreenState},
        {"a desktop whose name only contains sway", QStringLiteral("wayland"),
            environmentWith({{desktop, QStringLiteral("swaywm-fork")}}), Way::FullScreenState},
        {"sway's X server: X11 window managers lift full-screen windows over everything",
            QStringLiteral("xcb"), environmentWith({{sock, QStringLiteral("/tmp/sway.sock")}}),
            Way::FullScreenState},
        {"no display session at all", QStringLiteral("offscreen"), QProcessEnvironment(),
            Way::FullScreenState},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScreenCovering::choose(row.platform, row.environment), row.way);
    }
}

TEST(ScreenCovering, TheFloatingWindowKeepsExactlyTheScreensSizeAndLeavesTheFullScreenState)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    QWidget window;
    // Starts in the full-screen state and at a wrong size, so that both have to be changed by the
    // call.
    window.setWindowState(Qt::WindowFullScreen);
    window.resize(300, 200);

    ScreenCovering::apply(window, screen, ScreenCovering::Way::ScreenSizedFloatingWindow);

    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
    // Equal minimum and maximum sizes leave the window no other size to take.
    EXPECT_EQ(window.minimumSize(), screen->geometry().size());
    EXPECT_EQ(window.maximumSize(), screen->geometry().size());

    ScreenCovering::apply(window, screen, ScreenCovering::Way::FullScreenState);
    EXPECT_TRUE(window.windowState() & Qt::WindowFullScreen);
}

} // namespace
