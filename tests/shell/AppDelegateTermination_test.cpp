/*
 * Checks the ways a running application is asked to quit and what its clean-up gives back. SetUp
 * launches a normal build with a touchpad connected, and the tests work on that copy or replace it
 * with a preview. A quit from the status menu or a signal handler raises the fixture's
 * terminations count while the process lives on. The tests therefore call
 * applicationWillTerminate() themselves and then look at the log, the gesture values and what is
 * still registered with the system.
 */
#include "DelegateFixture.h"
#include "support/Waiting.h"

#include <QMenu>

#include <csignal>

namespace {

class Termination : public DelegateFixture
{
protected:
    // The touchpad is connected before launch() so that the start finds it. Finishing the
    // animations leaves the launcher fully shown as the common starting point.
    void SetUp() override
    {
        system.touchpads->connected
            = {{QStringLiteral("pad"), QStringLiteral("/dev/input/event9"), QStringLiteral("pad")}};
        ASSERT_TRUE(launch(false));
        finishAnimations();
    }

    // Matches the full title, ellipsis included. An unknown title gives null, and the callers
    // trigger the result unchecked, so a title changed in the menu has to be changed here too.
    QAction *statusItem(const QString &title) const
    {
        for (QAction *action : system.statusMenu->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }
};

TEST_F(Termination, TheStatusMenuOpensTheLauncherItsPanelsRescansAndQuits)
{
    // The launcher is up after SetUp, so the item first starts closing it and then, triggered
    // again during the fade-out, brings it back.
    statusItem(QStringLiteral("打开Tilvane · Corvel版"))->trigger();
    EXPECT_TRUE(delegate->isClosing());
    statusItem(QStringLiteral("打开Tilvane · Corvel版"))->trigger();
    EXPECT_FALSE(delegate->isClosing());

    statusItem(QStringLiteral("设置…"))->trigger();
    EXPECT_TRUE(model().showSettings());

    statusItem(QStringLiteral("权限管理…"))->trigger();
    EXPECT_FALSE(model().showSettings());
    EXPECT_TRUE(model().showPermissionCenter());

    model().setShowPermissionCenter(false);
    delegate->hide(AppDelegate::HideMotion::Immediate, AppDelegate::HideScope::Application);
    // Scans may have run since the start, so it is a rise in the count that shows the rescan.
    const int scansBefore = scans;
    statusItem(QStringLiteral("刷新应用"))->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return scans > scansBefore; }, TestWait::kDeadlineMs));
    EXPECT_FALSE(window().isVisible());

    // The desktop entry's "设置" asks the running copy to open the settings.
    system.requestHandler(InstanceRequest::OpenSettings);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(model().showSettings());

    statusItem(QStringLiteral("退出Tilvane · Corvel版"))->trigger();
    EXPECT_EQ(terminations, 1);
}

TEST_F(Termination, SigtermQuitsAndTheCleanUpRunsInOrderGivingTheSystemGesturesBack)
{
    ASSERT_EQ(system.gestures.values.value(SystemGestureParameters::kFiveFingerPinch), 0);
    // Runs the registered handler directly; no signal is raised in the test process.
    system.signalHandlers.value(SIGTERM)();
    EXPECT_EQ(terminations, 1);

    log.entries.clear();
    delegate->applicationWillTerminate();
    // The two equal entries belong to the two monitors of the start, one for keys and one for
    // quitting. The instance is released last, after the other holds are given up.
    const QStringList expected {
        QStringLiteral("application icon forced [windows]"),
        QStringLiteral("release hot key [windows]"),
        QStringLiteral("remove event monitor [windows]"),
        QStringLiteral("remove event monitor [windows]"),
        QStringLiteral("pinch monitor (running) [windows]"),
        QStringLiteral("stop observing appearance [windows]"),
        QStringLiteral("cancel signal %1 [windows]").arg(SIGTERM),
        QStringLiteral("cancel signal %1 [windows]").arg(SIGINT),
        QStringLiteral("remove observer local.vantor.tilvane.show [windows]"),
        QStringLiteral("remove status item [windows]"),
        QStringLiteral("release instance [windows]"),
    };
    EXPECT_EQ(log.entries, expected);
    // Restoring takes the five-finger pinch from 0 back to 1, and the backup is used up by it.
    EXPECT_EQ(system.gestures.values.value(SystemGestureParameters::kFourFingerPinch), 1);
    EXPECT_EQ(system.gestures.values.value(SystemGestureParameters::kFiveFingerPinch), 1);
    EXPECT_FALSE(system.gestures.backup().isValid());
}

TEST_F(Termination, AfterTheCleanUpNothingTheShellInstalledRemains)
{
    delegate->applicationWillTerminate();
    EXPECT_FALSE(system.hotKey.has_value());
    EXPECT_TRUE(system.monitors.isEmpty());
    EXPECT_TRUE(system.polls.isEmpty());
    EXPECT_TRUE(system.signalHandlers.isEmpty());
    EXPECT_EQ(system.statusMenu, nullptr);
    EXPECT_FALSE(system.pinch.isRunning());
    EXPECT_FALSE(frameClock.isRunning());
    // Only the appearance broadcast stays observed, as long as the process lives.
    QStringList observed;
    for (const auto &[name, observer] : std::as_const(system.observers))
        observed.append(name);
    EXPECT_EQ(observed, QStringList {QStringLiteral("AppleInterfaceThemeChangedNotification")});

    // Keys reach the windows untouched now.
    model().setQuery(QStringLiteral("x"));
    QTest::keyClick(windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(model().query(), QStringLiteral("x"));
}

TEST_F(Termination, APreviewBuildCancelsItsSignalAndStopsItsPoll)
{
    // SetUp started a normal build, which is cleaned up and destroyed before the preview is
    // launched.
    delegate->applicationWillTerminate();
    delegate.reset();
    ASSERT_TRUE(launch(true));
    // Without this the "release hot key" entry of the normal build's clean-up would still be in
    // the log, and the check for its absence would fail.
    log.entries.clear();
    delegate->applicationWillTerminate();
    EXPECT_TRUE(log.contains(QStringLiteral("stop poll preview build")));
    EXPECT_TRUE(log.contains(QStringLiteral("cancel signal %1").arg(SIGUSR1)));
    EXPECT_FALSE(log.contains(QStringLiteral("release hot key")));
    EXPECT_TRUE(system.signalHandlers.isEmpty());
    EXPECT_TRUE(system.polls.isEmpty());
}

} // namespace
