/*
 * Drives the running launcher by keyboard: a typed name and Return start the matching application,
 * and Escape clears a search before it hides the launcher. Both tests add their applications
 * before the program starts, wait for the window and then for the catalogue, and type only after
 * that, because a name the scan has not found yet cannot be matched. The marker file shows that
 * the application ran.
 */
#include "support/TestDesktop.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class KeyboardLaunch : public DesktopTest
{
protected:
    // Waits until the first scan has found `bundleName` (layout.json lists it).
    bool waitForCatalogue(const QString &bundleName)
    {
        // The file is opened afresh on each poll, so a layout that does not exist yet just means
        // waiting longer. The name is looked for in the raw bytes, without parsing the JSON.
        return TestDesktop::waitUntil([&] {
            QFile layout(desktop().layoutFile());
            return layout.open(QIODevice::ReadOnly) && layout.readAll().contains(bundleName.toUtf8());
        });
    }
};

TEST_F(KeyboardLaunch, TypingAnApplicationsNameAndReturnStartsItAndHidesTheLauncher)
{
    desktop().addApplication(QStringLiteral("Notes"));
    const QString marker = desktop().addApplicationWritingMarker(QStringLiteral("Zephyr Marker"));
    ASSERT_FALSE(marker.isEmpty());
    auto program = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(waitForCatalogue(QStringLiteral("Zephyr Marker.app"))) << program->output().toStdString();

    ASSERT_TRUE(desktop().type(QStringLiteral("zephyr")));
    ASSERT_TRUE(desktop().key(QStringLiteral("Return")));

    EXPECT_TRUE(TestDesktop::waitForFile(marker)) << program->output().toStdString();
    EXPECT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle));
    // Starting an application hides the window but must leave the process alive.
    EXPECT_TRUE(program->isRunning());
}

TEST_F(KeyboardLaunch, EscapeFirstClearsTheSearchThenHidesTheLauncher)
{
    desktop().addApplication(QStringLiteral("Notes"));
    const QString marker = desktop().addApplicationWritingMarker(QStringLiteral("Zephyr Marker"));
    auto program = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(waitForCatalogue(QStringLiteral("Zephyr Marker.app"))) << program->output().toStdString();

    // Escape with a search text clears it and keeps the launcher: typed again, the name
    // matches (it would not as "zephzeph") and Return starts the application.
    ASSERT_TRUE(desktop().type(QStringLiteral("zeph")));
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop().type(QStringLiteral("zeph")));
    ASSERT_TRUE(desktop().key(QStringLiteral("Return")));
    ASSERT_TRUE(TestDesktop::waitForFile(marker)) << program->output().toStdString();
    ASSERT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle));

    // Shown again by a second start, Escape with nothing typed hides it.
    auto second = desktop().start();
    // The second process must end by itself. The window that appears next then belongs to the
    // first program, which the last check expects still to be running.
    ASSERT_TRUE(second->waitForExit());
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    EXPECT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    EXPECT_TRUE(program->isRunning());
}

} // namespace
