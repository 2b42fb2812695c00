/*
 * Runs the real program on a test desktop and judges it from outside, by its windows, screen
 * pixels, exit codes, printed text and bus replies. Four of the tests first hide the launcher with
 * Escape, so that its return, or its absence, can be put down to the step that follows: a second
 * start, a printing option, a broadcast or the pointer in a corner. The waits matter, because the
 * program runs in its own process and reacts in its own time.
 */
#include "platform/MainBundle.h"
#include "session/DistributedNotifications.h"
#include "session/InstanceBusObject.h"
#include "settings/DataTab.h"
#include "support/TestDesktop.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using ProgramStartup = DesktopTest;

// A desktop with a top panel of 28 points.
class ProgramStartupWithPanel : public DesktopTest
{
protected:
    // The 28 here is the height the backdrop window is expected to have in the test below; change
    // both together.
    TestDesktop::Options desktopOptions() const override { return {QSize(1280, 800), 28}; }
};

// The gradient under its veil: dark blue-violet, never black, never white.
bool showsLauncherBackground(const QColor &colour)
{
    // Lightness is the mean of the largest and smallest channel. For (30, 25, 60) blue exceeds
    // green and 20, and the lightness is about 42, so it passes. Any grey, black and white
    // included, fails because blue must be strictly greater than green.
    return colour.blue() > colour.green() && colour.blue() > 20 && colour.lightness() < 160;
}

// Two windows are expected: the launcher spans all 800 rows, the panel's included, and the
// backdrop covers just the top 28.
TEST_F(ProgramStartupWithPanel, ShowsTheLauncherOverTheWholeScreenAndTheBackdropOverTheMenuBarStrip)
{
    desktop().addApplication(QStringLiteral("Notes"));
    auto program = desktop().start();

    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kBackdropTitle)) << program->output().toStdString();
    // Dereferencing the result relies on the fatal waits above, which have already seen both
    // windows.
    EXPECT_EQ(desktop().shownWindow(TestDesktop::kLauncherTitle)->geometry, QRect(0, 0, 1280, 800));
    EXPECT_EQ(desktop().shownWindow(TestDesktop::kBackdropTitle)->geometry, QRect(0, 0, 1280, 28));

    EXPECT_TRUE(desktop().waitForPixel(QPoint(640, 600), showsLauncherBackground));
    // Row 10 lies within the 28 rows of the strip, so the background must show there as well,
    // where the panel would otherwise be seen. Row 600 above is well below it.
    EXPECT_TRUE(desktop().waitForPixel(QPoint(640, 10), showsLauncherBackground));
    desktop().keepScreenshot(QStringLiteral("startup"));
    EXPECT_TRUE(program->isRunning()) << program->output().toStdString();
}

TEST_F(ProgramStartup, ASecondStartHandsOverToTheRunningCopyAndEndsWithSuccess)
{
    auto first = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << first->output().toStdString();
    // With the launcher hidden, a window that appears later must come from the second start.
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle)) << first->output().toStdString();

    auto second = desktop().start();
    // The second process has to end by itself; its exit code 0 tells the caller that handing over
    // counts as success.
    ASSERT_TRUE(second->waitForExit()) << second->output().toStdString();
    EXPECT_EQ(second->exitCode(), 0) << second->output().toStdString();
    // The running copy shows its launcher again, and stays the one copy.
    EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << first->output().toStdString();
    EXPECT_TRUE(first->isRunning());
    // One window, not two: the second process must not leave a launcher of its own beside the
    // first.
    EXPECT_EQ(desktop().windows(TestDesktop::kLauncherTitle).size(), 1);
}

TEST_F(ProgramStartup, HelpAndVersionPrintTheirTextAndLeaveTheRunningCopyAlone)
{
    auto running = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << running->output().toStdString();
    // Hidden, so that a start handed over to the running copy would show it.
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle)) << running->output().toStdString();

    // The expected text is read from the same bundle the program runs from: dir() gives the folder
    // that holds the resources folder. The test therefore follows a new version number as long as
    // it begins with 1.
    const QString version = DataTab::versionTitle(
        MainBundle::readInfoDictionary(QFileInfo(TestDesktop::bundleResources()).dir().absolutePath()));
    ASSERT_TRUE(version.startsWith(QStringLiteral("Tilvane · Corvel版 1.")));
    // Printing needs neither a display nor the bus.
    QProcessEnvironment noDisplay;
    noDisplay.insert(QStringLiteral("DISPLAY"), QString());
    noDisplay.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString());
    const struct
    {
        const char *name;
        QStringList arguments;
        QProcessEnvironment extra;
        // A single entry is the complete output, newline included; several entries are fragments
        // that must each occur somewhere in it.
        QStringList printed;
    } rows[] = {
        {"--version", {QStringLiteral("--version")}, {}, {version + u'\n'}},
        {"-v", {QStringLiteral("-v")}, {}, {version + u'\n'}},
        {"--version without a display", {QStringLiteral("--version")}, noDisplay, {version + u'\n'}},
        {"--help", {QStringLiteral("--help")}, {},
            {QStringLiteral("Usage: "), QStringLiteral("--version"), QStringLiteral("--settings")}},
        {"--help beside --settings", {QStringLiteral("--settings"), QStringLiteral("--help")}, noDisplay,
            {QStringLiteral("Usage: "), QStringLiteral("--settings")}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row is a process of its own, started while the first copy keeps running hidden.
        auto printing = desktop().start(row.arguments, row.extra);
        ASSERT_TRUE(printing->waitForExit());
        const QString output = printing->output();
        EXPECT_EQ(printing->exitCode(), 0) << output.toStdString();
        // For the version rows any additional line, such as a warning, breaks the equality. The
        // help rows skip this and check only their fragments.
        if (row.printed.size() == 1)
            EXPECT_EQ(output, row.printed.constFirst());
        for (const QString &text : row.printed)
            EXPECT_TRUE(output.contains(text)) << output.toStdString();
    }

    // A call the running copy answers from its event loop comes back after every request sent
    // before it has been handled there (asking a hidden launcher to come forward does nothing).
    QDBusConnection bus
        = QDBusConnection::connectToBus(desktop().busAddress(), QStringLiteral("help-version"));
    ASSERT_TRUE(bus.isConnected());
    // Each call blocks until its reply or the deadline, so the second is sent only after the first
    // was answered.
    for (int round = 0; round < 2; ++round) {
        const QDBusMessage reply
            = bus.call(QDBusMessage::createMethodCall(QStringLiteral("local.vantor.tilvane"),
                           InstanceBusObject::objectPath(), InstanceBusObject::interfaceName(),
                           QStringLiteral("Activate")),
                QDBus::Block, TestDesktop::kDeadlineMs);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    // Qt keeps connections under their names for the whole process, so this one is dropped by name
    // once it is no longer needed.
    QDBusConnection::disconnectFromBus(QStringLiteral("help-version"));
    // Looks once instead of waiting. That is meaningful only after the round trips above, since a
    // request still under way could show the launcher later.
    EXPECT_FALSE(desktop().shownWindow(TestDesktop::kLauncherTitle).has_value()) << "still hidden";
    EXPECT_TRUE(running->isRunning());

    // While an ordinary second start is handed over and shows it.
    auto second = desktop().start();
    // The counterpart to the check above: it proves that the hidden launcher could have been
    // shown, so its absence after the printing starts was no accident.
    ASSERT_TRUE(second->waitForExit()) << second->output().toStdString();
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << running->output().toStdString();
}

TEST_F(ProgramStartup, AShowBroadcastOfAnotherProgramShowsTheHiddenLauncher)
{
    auto program = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle));

    QDBusConnection bus
        = QDBusConnection::connectToBus(desktop().busAddress(), QStringLiteral("test-desktop"));
    ASSERT_TRUE(bus.isConnected());
    {
        // The inner scope ends the notifications object before its connection is dropped below.
        // The post is flushed, as the object goes away right after it.
        DistributedNotifications notifications(bus);
        notifications.post(
            DistributedNotifications::showName(), {}, DistributedNotifications::Delivery::Flushed);
    }
    EXPECT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("test-desktop"));
}

TEST_F(ProgramStartup, ThePointerRestingInTheHotCornerTogglesTheLauncherOncePerVisit)
{
    // Written before the start, so that the program finds the corner among its preferences when it
    // comes up.
    ASSERT_TRUE(desktop().writePreferences({{QStringLiteral("hotCorner"), QStringLiteral("topLeft")}}));
    auto program = desktop().start();
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    ASSERT_TRUE(desktop().waitForWindowGone(TestDesktop::kLauncherTitle));

    // Moving the pointer is enough, without a click or a key.
    ASSERT_TRUE(desktop().xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")}));
    ASSERT_TRUE(desktop().waitForWindowShown(TestDesktop::kLauncherTitle)) << program->output().toStdString();

    // Away and back: the next visit hides it. The pointer stays away for a moment, as a
    // hand would, long enough for a poll to see it leave; on a loaded machine, longer.
    bool hidden = false;
    // The time away doubles: 300, 600, 1200, 2400 and 4800 ms, so at most five tries, each
    // followed by up to 3 seconds of waiting for the window to go.
    for (int awayMs = 300; !hidden && awayMs <= 5000; awayMs *= 2) {
        // One xdotool run does the whole trip, so the pause is not stretched by starting further
        // processes; it takes seconds, hence 300 becomes 0.3. The pointer returns to (2, 3), not
        // the exact corner pixel, which must still count as a visit.
        ASSERT_TRUE(desktop().xdotool({QStringLiteral("mousemove"), QStringLiteral("600"),
            QStringLiteral("400"), QStringLiteral("sleep"), QString::number(awayMs / 1000.0),
            QStringLiteral("mousemove"), QStringLiteral("2"), QStringLiteral("3")}));
        hidden = desktop().waitForWindowGone(TestDesktop::kLauncherTitle, 3000);
    }
    EXPECT_TRUE(hidden) << program->output().toStdString();
}

} // namespace
