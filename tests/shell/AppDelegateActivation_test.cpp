/*
 * Checks what shows, hides and ends the launcher from outside its window: the hot key, the hot
 * corner, pinch and spread, SIGUSR1 and the build poll. Each test calls launch first, because the
 * handlers and polls it then takes from the fixture's system object and calls by hand are put
 * there by the running delegate. Faults such as a refused touchpad or a failing hot key are set
 * before launch, so that they are met on the way up. An animated hide has two stages: isClosing
 * turns true at once, and the window goes only after finishAnimations.
 */
#include "DelegateFixture.h"
#include "settings/AppearanceTab.h"
#include "shell/PreviewSession.h"
#include "support/Waiting.h"

#include <QLabel>
#include <QSignalSpy>

#include <csignal>

namespace {

using Motion = AppDelegate::HideMotion;
using Scope = AppDelegate::HideScope;

using Activation = DelegateFixture;

TEST_F(Activation, TheHotKeyFollowsTheShortcutPreferenceAndTogglesTheLauncher)
{
    // The launcher is on screen after launch, so the first press below hides it and the second
    // shows it.
    ASSERT_TRUE(launch(false));
    EXPECT_EQ(system.hotKey, QStringLiteral("commandShiftSpace"));

    // A press of the hot key arrives from the event loop: it toggles.
    system.hotKeyPressed();
    EXPECT_TRUE(delegate->isClosing());
    finishAnimations();
    EXPECT_FALSE(window().isVisible());
    // Showing needs no finishAnimations: the window counts as visible as soon as the press
    // returns.
    system.hotKeyPressed();
    EXPECT_TRUE(window().isVisible());

    // The names go from a key through "none" to another chord, so registration must also recover
    // from having no shortcut.
    for (const QString &shortcut :
        {QStringLiteral("f4"), QStringLiteral("none"), QStringLiteral("controlOptionSpace")}) {
        SCOPED_TRACE(shortcut.toStdString());
        // The dereference relies on each name in the list being one that fromString knows.
        model().mutatePreferences(
            [&](Preferences &preferences) { preferences.shortcut = *Shortcuts::fromString(shortcut); });
        model().updatePreferences();
        EXPECT_EQ(system.hotKey, shortcut);
    }
    EXPECT_EQ(model().toast(), std::nullopt);
}

TEST_F(Activation, AHotKeyThatCannotBeTakenShowsItsToastAndAnotherToastSurvivesALaterSuccess)
{
    // Set before launch, since the hot key is first registered while launching.
    system.hotKeyToast = QStringLiteral("快捷键注册失败，可在设置中选择其他组合");
    ASSERT_TRUE(launch(false));
    EXPECT_EQ(model().toast(), QStringLiteral("快捷键注册失败，可在设置中选择其他组合"));

    system.hotKeyToast.reset();
    // This registration succeeds. It has nothing to report and must leave the message on screen
    // alone rather than clear it.
    delegate->registerHotKey();
    EXPECT_EQ(model().toast(), QStringLiteral("快捷键注册失败，可在设置中选择其他组合"));
}

TEST_F(Activation, TheHotCornerTogglesOncePerVisitOfThePointer)
{
    ASSERT_TRUE(launch(false));
    finishAnimations();
    model().mutatePreferences(
        [](Preferences &preferences) { preferences.hotCorner = HotCorner::BottomRight; });
    // The delegate follows a new corner on a turn of the event loop; before that there is no poll
    // to look up.
    QCoreApplication::processEvents();
    const auto poll = [&] { system.polls.value(ShellSystem::Poll::HotCorner)(); };
    ASSERT_TRUE(system.polls.contains(ShellSystem::Poll::HotCorner));

    // Three and two pixels short of (1439, 899), which is used further down: both points count as
    // being in the corner.
    system.pointer = QPoint(1437, 897);
    poll();
    // The first poll only notes the entry. At 0.3 s the stay is too short, at 0.6 s it toggles,
    // and the later visit shows that 0.5 s is enough.
    dwellTime.advance(0.3);
    poll();
    EXPECT_FALSE(delegate->isClosing());
    dwellTime.advance(0.3);
    poll();
    EXPECT_TRUE(delegate->isClosing());
    finishAnimations();
    ASSERT_FALSE(window().isVisible());
    // Still in the corner: nothing more.
    dwellTime.advance(1);
    // A whole second more would satisfy the dwell again, but this visit has already been used for
    // its one toggle.
    poll();
    EXPECT_FALSE(window().isVisible());

    // Out and back in again: the launcher shows.
    system.pointer = QPoint(700, 400);
    // Leaving counts only when a poll sees it. Without this call both stays would look like one
    // long visit and nothing would show.
    poll();
    system.pointer = QPoint(1439, 899);
    poll();
    dwellTime.advance(0.5);
    poll();
    EXPECT_TRUE(window().isVisible());

    // The permission centre keeps the corner quiet.
    model().setShowPermissionCenter(true);
    dwellTime.advance(1);
    poll();
    // The pointer is still in the corner, so an empty entry time means that the visit is dropped
    // and not merely ignored.
    EXPECT_FALSE(delegate->hotCorner().enteredAt().has_value());
}

TEST_F(Activation, TheHotCornerIsPolledOnlyWhileACornerIsChosen)
{
    ASSERT_TRUE(launch(false));
    EXPECT_FALSE(system.polls.contains(ShellSystem::Poll::HotCorner));
    // Each choice is followed by a turn of the event loop, which is when the poll is started or
    // stopped.
    const auto choose = [&](HotCorner corner) {
        model().mutatePreferences([corner](Preferences &preferences) { preferences.hotCorner = corner; });
        QCoreApplication::processEvents();
    };
    choose(HotCorner::TopLeft);
    EXPECT_TRUE(system.polls.contains(ShellSystem::Poll::HotCorner));
    EXPECT_EQ(log.entries.count(QStringLiteral("poll hot corner 0.15 [windows]")), 1);
    choose(HotCorner::BottomRight);
    // Going from one corner to another keeps the running poll, so the count stays at one.
    EXPECT_EQ(log.entries.count(QStringLiteral("poll hot corner 0.15 [windows]")), 1);

    // A visit under way is forgotten with the corner.
    system.pointer = QPoint(1437, 897);
    system.polls.value(ShellSystem::Poll::HotCorner)();
    // Makes sure there is a visit to forget; otherwise the last check on enteredAt would pass
    // without proving anything.
    ASSERT_TRUE(delegate->hotCorner().enteredAt().has_value());
    choose(HotCorner::None);
    EXPECT_FALSE(system.polls.contains(ShellSystem::Poll::HotCorner));
    EXPECT_FALSE(delegate->hotCorner().enteredAt().has_value());

    delegate->applicationWillTerminate();
    // Choosing no corner has already stopped the poll, so terminating must not stop it a second
    // time.
    EXPECT_EQ(log.entries.count(QStringLiteral("stop poll hot corner [windows]")), 1);
}

TEST_F(Activation, APinchShowsAHiddenLauncherAndAFiveFingerSpreadHidesAShownOne)
{
    ASSERT_TRUE(launch(false));
    finishAnimations();
    // The tests call the monitor's callbacks directly. No touch data is needed, and only the
    // delegate's decision is under test.
    TrackpadPinchMonitor &monitor = system.pinch;

    // A pinch while shown, and a spread while hidden, do nothing.
    monitor.onPinch();
    EXPECT_FALSE(delegate->isClosing());
    monitor.onSpread();
    EXPECT_TRUE(delegate->isClosing());
    finishAnimations();
    ASSERT_FALSE(window().isVisible());
    monitor.onSpread();
    EXPECT_FALSE(window().isVisible());

    struct Row
    {
        const char *name;
        std::function<void(LauncherModel &)> busy;
    };
    // Each row is a state in which a pinch must not bring the hidden launcher back.
    const Row keepers[] = {
        {"custom-icon work", [](LauncherModel &m) { m.setCustomIconBusy(true); }},
        {"uninstall step", [](LauncherModel &m) { m.setIsUninstalling(true); }},
    };
    for (const Row &row : keepers) {
        SCOPED_TRACE(row.name);
        row.busy(model());
        monitor.onPinch();
        EXPECT_FALSE(window().isVisible());
        model().setCustomIconBusy(false);
        model().setIsUninstalling(false);
    }
    // With both flags cleared the same pinch works, so the refusals above came from the flags.
    monitor.onPinch();
    EXPECT_TRUE(window().isVisible());

    model().setShowPermissionCenter(true);
    // The launcher is shown here and a spread would normally hide it; the permission centre holds
    // it open.
    monitor.onSpread();
    EXPECT_FALSE(delegate->isClosing());
}

TEST_F(Activation, APreviewBuildsPinchShowsNothingAndLeavesTheSystemGestures)
{
    // A touchpad is connected so that the monitor has a device, which gives the empty list of
    // gesture writes its meaning.
    system.touchpads->connected
        = {{QStringLiteral("pad"), QStringLiteral("/dev/input/event9"), QStringLiteral("pad")}};
    ASSERT_TRUE(launch(true));
    // An immediate hide leaves no animation to finish before the window's visibility is checked.
    delegate->hide(Motion::Immediate, Scope::Application);
    system.pinch.onPinch();
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(system.pinch.isRunning());
    EXPECT_TRUE(system.gestures.writes.isEmpty());
}

TEST_F(Activation, ThePinchPreferenceStartsAndStopsTheMonitorWhichTakesTheSystemGesturesOver)
{
    system.touchpads->connected
        = {{QStringLiteral("pad"), QStringLiteral("/dev/input/event9"), QStringLiteral("pad")}};
    ASSERT_TRUE(launch(false));
    ASSERT_TRUE(system.pinch.isRunning());
    // The parameter is 0 while the monitor runs and goes to 1 when it stops, which gives the
    // four-finger pinch back to the system.
    EXPECT_EQ(system.gestures.values.value(SystemGestureParameters::kFourFingerPinch), 0);

    model().mutatePreferences([](Preferences &preferences) { preferences.trackpadPinch = false; });
    model().updatePreferences();
    EXPECT_FALSE(system.pinch.isRunning());
    EXPECT_EQ(system.gestures.values.value(SystemGestureParameters::kFourFingerPinch), 1);
}

TEST_F(Activation, ATouchpadTheUserMayNotReadMakesTheSettingsSayWhyUntilAReadableOneIsAnnounced)
{
    const TouchpadDescription pad {
        QStringLiteral("pad"), QStringLiteral("/dev/input/event9"), QStringLiteral("pad")};
    system.touchpads->connected = {pad};
    // Refusal goes by identity. The monitor runs all the same, so that it can take up a touchpad
    // announced later.
    system.touchpads->refused = {pad.identity};
    ASSERT_TRUE(launch(false));
    ASSERT_TRUE(system.pinch.isRunning());
    const QString noPermission
        = TrackpadPinchMonitor::statusText(TrackpadPinchMonitor::Availability::NoPermission);
    EXPECT_EQ(model().trackpadPinchStatus(), noPermission);

    model().setShowSettings(true);
    AppearanceTab *appearance = nullptr;
    // The tab appears only after some turns of the event loop, so the search is repeated until it
    // finds one or the deadline passes.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return (appearance = window().findChild<AppearanceTab *>()) != nullptr; },
            TestWait::kDeadlineMs));
    QLabel *status = appearance->trackpadPinchStatusLabel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->isVisible(); }, TestWait::kDeadlineMs));
    EXPECT_EQ(status->text(), noPermission);
    EXPECT_TRUE(noPermission.contains(QStringLiteral("权限")));

    // The touchpad goes; udev announces it, and the reason changes.
    system.touchpads->connected.clear();
    system.touchpads->announce();
    // The label follows the model on a later turn of the event loop and has to be waited for.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return status->text()
                == TrackpadPinchMonitor::statusText(TrackpadPinchMonitor::Availability::NoTouchpad);
        },
        TestWait::kDeadlineMs));

    // A readable one is plugged in: read at once, and the line goes.
    system.touchpads->connected
        = {{QStringLiteral("usb pad"), QStringLiteral("/dev/input/event12"), QStringLiteral("usb pad")}};
    system.touchpads->announce();
    // Checked without waiting: the announcement itself makes the monitor open the new device.
    EXPECT_EQ(system.pinch.deviceIdentities(), QStringList {QStringLiteral("usb pad")});
    EXPECT_TRUE(model().trackpadPinchStatus().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->isHidden(); }, TestWait::kDeadlineMs));

    // Switched off, the gesture needs no explanation.
    system.touchpads->connected = {pad};
    system.touchpads->announce();
    // The refused touchpad brings the line back, so that its disappearance below can only come
    // from the preference.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->isVisible(); }, TestWait::kDeadlineMs));
    model().mutatePreferences([](Preferences &preferences) { preferences.trackpadPinch = false; });
    model().updatePreferences();
    EXPECT_TRUE(model().trackpadPinchStatus().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->isHidden(); }, TestWait::kDeadlineMs));
}

// ---------------------------------------------------------------------------------------
// Development preview
// ---------------------------------------------------------------------------------------

TEST_F(Activation, SignalUserOneStoresThePreviewSessionAndQuits)
{
    ASSERT_TRUE(launch(true));
    delegate->hide(Motion::Immediate, Scope::Application);
    model().setQuery(QStringLiteral("zeph"));
    // The stored handler is called directly; no signal is raised in the test process.
    system.signalHandlers.value(SIGUSR1)();
    EXPECT_EQ(terminations, 1);
    // The session is read back through fromJson and compared as a whole, so the stored text must
    // survive the round trip.
    EXPECT_EQ(PreviewSession::fromJson(userDefaults()->value(PreviewSession::kKey).toString()),
        (PreviewSession {0, QStringLiteral("zeph"), false}));
}

TEST_F(Activation, SignalUserOneIsDroppedDuringAnUninstallStepOrADrag)
{
    ASSERT_TRUE(launch(true));
    // Every row pairs the state that blocks the signal with the call that ends it, so the next row
    // meets only its own state.
    struct Row
    {
        const char *name;
        std::function<void(LauncherModel &)> busy;
        std::function<void(LauncherModel &)> done;
    };
    const Row rows[] = {
        {"uninstall step", [](LauncherModel &m) { m.setIsUninstalling(true); },
            [](LauncherModel &m) { m.setIsUninstalling(false); }},
        {"icon drag", [](LauncherModel &m) { m.setDraggingID(QStringLiteral("x")); },
            [](LauncherModel &m) { m.setDraggingID(std::nullopt); }},
        {"page card drag", [](LauncherModel &m) { m.setOverviewDraggingID(QUuid::createUuid()); },
            [](LauncherModel &m) { m.setOverviewDraggingID(std::nullopt); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.busy(model());
        system.signalHandlers.value(SIGUSR1)();
        EXPECT_EQ(terminations, 0);
        // A dropped signal must leave no session behind, not just keep the process running.
        EXPECT_FALSE(userDefaults()->contains(PreviewSession::kKey));
        row.done(model());
    }
}

TEST_F(Activation, TheBuildPollPublishesTheStatusOnlyWhenItChanges)
{
    ASSERT_TRUE(launch(true));
    const auto poll = [&] { system.polls.value(ShellSystem::Poll::PreviewBuild)(); };
    // Created after launch, so that announcements made while starting are not counted.
    QSignalSpy announcements(&model(), &LauncherModel::objectWillChange);

    previewStatus = QStringLiteral("正在更新…");
    poll();
    EXPECT_EQ(model().previewStatus(), QStringLiteral("正在更新…"));
    EXPECT_EQ(announcements.count(), 1);

    poll();
    poll();
    EXPECT_EQ(announcements.count(), 1);
    // Three polls have read the status three times but announced it once: comparing happens after
    // reading.
    EXPECT_EQ(statusReads, 3);

    previewStatus = QStringLiteral("构建失败，当前版仍可用");
    poll();
    EXPECT_EQ(model().previewStatus(), QStringLiteral("构建失败，当前版仍可用"));
    EXPECT_EQ(announcements.count(), 2);
}

} // namespace
