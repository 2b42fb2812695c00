#include "shell/DesktopShellSystem.h"
#include "support/LogCapture.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

// Stock GNOME has no tray, and neither has the offscreen platform.
TEST(DesktopShellSystem, WithoutATrayNoStatusItemIsMadeAndNothingIsSaid)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    LogCapture log;
    QMenu menu;
    DesktopShellSystem system;
    system.showStatusItem(&menu);
    EXPECT_FALSE(system.hasStatusItem());
    system.removeStatusItem();
    EXPECT_TRUE(log.messages().isEmpty()) << qPrintable(log.messages().join(u'\n'));
}

} // namespace
