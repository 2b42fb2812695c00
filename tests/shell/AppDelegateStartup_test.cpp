/*
 * Checks how the application delegate starts and how a running copy answers later ones. A test
 * launches the delegate as a normal build, launch(false), or as a development preview,
 * launch(true), and the fixture's system and services write what is asked of them to a shared log.
 * Several tests compare that log as an exact list, so a step that is added, dropped or moved shows
 * up. Where a later reaction matters, the log is cleared after the launch. Requests, broadcasts
 * and model hooks are called directly from the test, which then reads the window's state.
 */
#include "DelegateFixture.h"
#include "shell/PreviewSession.h"
#include "support/Waiting.h"
#include "views/RenamePanel.h"

#include <QMenu>

#include <csignal>

namespace {

using Startup = DelegateFixture;

// Built from Qt's event numbers: KeyPress is 6, Wheel 31 and NativeGesture 197, giving "event
// monitor 6,31,197". The order of the three is part of the string compared.
const QString kKeyMonitor = QStringLiteral("event monitor %1,%2,%3")
                                .arg(int(QEvent::KeyPress))
                                .arg(int(QEvent::Wheel))
                                .arg(int(QEvent::NativeGesture));
// Becomes "event monitor 20", which keeps the two monitors apart in the expected lists.
const QString kQuitMonitor = QStringLiteral("event monitor %1").arg(int(QEvent::Quit));

TEST_F(Startup, RunsItsStepsInOrderInANormalBuild)
{
    ASSERT_TRUE(launch(false));
    // The entries before the status item lack the [windows] mark and the later ones carry it, so
    // the list also pins down on which side of that point a step runs. The claim comes first
    // because a copy that loses it must stop before doing anything else.
    const QStringList expected {
        QStringLiteral("claim local.vantor.tilvane.test (Reopen)"),
        QStringLiteral("application icon"),
        QStringLiteral("observe appearance"),
        QStringLiteral("observe AppleInterfaceThemeChangedNotification"),
        QStringLiteral("status item [windows]"),
        QStringLiteral("hot key commandShiftSpace [windows]"),
        QStringLiteral("signal %1 [windows]").arg(SIGTERM),
        QStringLiteral("signal %1 [windows]").arg(SIGINT),
        QStringLiteral("pinch monitor [windows]"),
        kKeyMonitor + QStringLiteral(" [windows]"),
        kQuitMonitor + QStringLiteral(" [windows]"),
        // No hot corner is chosen: nothing to poll.
        QStringLiteral("observe local.vantor.tilvane.show [windows]"),
        // The first show.
        QStringLiteral("focus file panel [windows]"),
        QStringLiteral("hide other copies [windows]"),
        QStringLiteral("launch at login [windows]"),
        QStringLiteral("first-run permissions [windows]"),
    };
    EXPECT_EQ(log.entries, expected);
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Tilvane · Corvel版"));
    EXPECT_EQ(delegate->backdropWindow()->windowTitle(), QStringLiteral("Tilvane · 桌面背景"));
    EXPECT_TRUE(system.pinch.isRunning());

    // Half a second later the custom-icon panel is made ready, once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return log.contains(QStringLiteral("prepare icon panel")); }, TestWait::kDeadlineMs));
    // The wait looks for the text without its mark, while count() compares whole entries, hence
    // the added [windows].
    EXPECT_EQ(log.entries.count(QStringLiteral("prepare icon panel [windows]")), 1);
}

// Compared with the normal list there is no status item, hot key, SIGTERM or SIGINT handler and no
// show broadcast. SIGUSR1 and the build poll come in instead, after the first show rather than
// before it.
TEST_F(Startup, LeavesOutTheSystemWideHooksInADevelopmentPreview)
{
    ASSERT_TRUE(launch(true));
    const QStringList expected {
        QStringLiteral("claim local.vantor.tilvane.test (Reopen)"),
        QStringLiteral("application icon"),
        QStringLiteral("observe appearance"),
        QStringLiteral("observe AppleInterfaceThemeChangedNotification"),
        QStringLiteral("pinch monitor [windows]"),
        kKeyMonitor + QStringLiteral(" [windows]"),
        kQuitMonitor + QStringLiteral(" [windows]"),
        QStringLiteral("focus file panel [windows]"),
        QStringLiteral("hide other copies [windows]"),
        QStringLiteral("launch at login [windows]"),
        QStringLiteral("first-run permissions [windows]"),
        QStringLiteral("signal %1 [windows]").arg(SIGUSR1),
        QStringLiteral("poll preview build 0.7 [windows]"),
    };
    EXPECT_EQ(log.entries, expected);
    EXPECT_EQ(window().windowTitle(), QStringLiteral("Tilvane · 预览"));
    EXPECT_EQ(delegate->statusMenu(), nullptr);
    EXPECT_FALSE(system.hotKey.has_value());
    EXPECT_TRUE(system.signalHandlers.keys() == QList<int> {SIGUSR1});
}

TEST_F(Startup, ASecondCopyHandsOverAndCreatesNothing)
{
    // Has to be set before launch(), since the claim is the first step and its refusal ends the
    // start.
    system.anotherCopyRuns = true;
    EXPECT_FALSE(launch(false));
    EXPECT_EQ(log.entries, QStringList {QStringLiteral("claim local.vantor.tilvane.test (Reopen)")});
    // Asked through the delegate because the fixture's model() and window() hand out references,
    // which need an object behind them.
    EXPECT_EQ(delegate->model(), nullptr);
    EXPECT_EQ(delegate->window(), nullptr);

    // Its clean-up finds nothing to stop and writes no icon.
    log.entries.clear();
    delegate->applicationWillTerminate();
    EXPECT_EQ(log.entries, QStringList());
}

TEST_F(Startup, InstallsEveryModelHookAndTheWindowAsPresentationWindow)
{
    ASSERT_TRUE(launch(false));
    // Tests just that the seven hooks are set; two of them are called further down to see what
    // they do.
    EXPECT_TRUE(model().onHide && model().onLaunchHide && model().onDesktopFilePanelHide && model().onShow
        && model().onShortcutChanged && model().onApplicationIconChanged && model().onRemovalActivityChanged);
    EXPECT_EQ(model().presentationWindow(), windowHandle());

    log.entries.clear();
    model().onApplicationIconChanged();
    services.appearanceChanged();
    system.post(QStringLiteral("AppleInterfaceThemeChangedNotification"));
    // Three triggers, three entries: the model's hook, the appearance observer and the theme
    // broadcast each set the icon again.
    EXPECT_EQ(log.entries.count(QStringLiteral("application icon [windows]")), 3);

    // A preference change takes the hot key again and reconfigures the pinch.
    log.entries.clear();
    model().mutatePreferences([](Preferences &preferences) { preferences.shortcut = Shortcut::F4; });
    // The hook takes no argument, so the preference must be stored before it is called: F4 gives
    // "hot key f4".
    model().onShortcutChanged();
    // The mark "(running)" sets this apart from the start's entry: the pinch monitor was already
    // running when it was configured again.
    EXPECT_EQ(log.entries,
        (QStringList {
            QStringLiteral("hot key f4 [windows]"), QStringLiteral("pinch monitor (running) [windows]")}));
}

TEST_F(Startup, TheLauncherWindowHoldsTheRootViewWithThePanelsInItsLayers)
{
    ASSERT_TRUE(launch(false));
    ASSERT_NE(view().searchField(), nullptr);
    // The panel does not exist until a rename target is set, and it may appear a little later, so
    // its arrival is waited for.
    EXPECT_EQ(window().findChild<RenamePanel *>(), nullptr);
    model().setRenameTarget(QStringLiteral("/Applications/Mail.app"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window().findChild<RenamePanel *>() != nullptr; }, TestWait::kDeadlineMs));
}

TEST_F(Startup, APreviewBuildTakesNoHotKeyWhenThePreferencesChange)
{
    ASSERT_TRUE(launch(true));
    log.entries.clear();
    model().onShortcutChanged();
    // The exact one-entry list shows that the pinch is still reconfigured while no hot key is
    // asked for.
    EXPECT_EQ(log.entries, QStringList {QStringLiteral("pinch monitor (running) [windows]")});
}

TEST_F(Startup, TheStoredPreviewSessionIsGoneAfterEveryStart)
{
    struct Row
    {
        const char *name;
        bool preview;
        bool launcherShown;
    };
    const Row rows[] = {
        // A normal build removes it unread and shows the launcher.
        {"normal build", false, true},
        // A preview build restores it: this one was hidden.
        {"preview build", true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The session must be in the defaults before launch() deals with it. The last field,
        // false, is the hidden state that the preview row gets back.
        PreviewSession {2, QStringLiteral("zeph"), false}.store(*userDefaults());
        delegate.reset();
        ASSERT_TRUE(launch(row.preview));
        EXPECT_FALSE(userDefaults()->contains(PreviewSession::kKey));
        EXPECT_EQ(window().isVisible(), row.launcherShown);
        // The query tells restoring from mere removal: both rows lose the stored key, but the
        // preview row gets "zeph" back and the normal one starts empty.
        EXPECT_EQ(model().query(), row.preview ? QStringLiteral("zeph") : QString());
        delegate->applicationWillTerminate();
    }
}

TEST_F(Startup, AnswersTheRequestsOfLaterCopies)
{
    ASSERT_TRUE(launch(false));
    delegate->hide(AppDelegate::HideMotion::Immediate, AppDelegate::HideScope::Application);
    ASSERT_FALSE(window().isVisible());

    system.requestHandler(InstanceRequest::Show);
    EXPECT_TRUE(window().isVisible());

    // Hiding for another copy is immediate: the window is gone without a tick of the frame clock.
    system.requestHandler(InstanceRequest::HideForOtherInstance);
    EXPECT_FALSE(window().isVisible());

    system.requestHandler(InstanceRequest::OpenSettings);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(model().showSettings());

    // Another program's show broadcast shows it too.
    delegate->hide(AppDelegate::HideMotion::Immediate, AppDelegate::HideScope::Application);
    system.post(QStringLiteral("local.vantor.tilvane.show"));
    EXPECT_TRUE(window().isVisible());
}

TEST_F(Startup, ASecondStartHidesAShownLauncherAndShowsAHiddenOne)
{
    ASSERT_TRUE(launch(false));
    window().activateWindow();
    // Activation arrives from the window system later, and the hide tested next needs a launcher
    // that is both shown and active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));

    system.requestHandler(InstanceRequest::Reopen);
    // This hide is animated, so the launcher is still closing; the immediate hide that follows
    // completes it.
    EXPECT_TRUE(delegate->isClosing());
    delegate->hide(AppDelegate::HideMotion::Immediate, AppDelegate::HideScope::Application);
    ASSERT_FALSE(window().isVisible());

    system.requestHandler(InstanceRequest::Reopen);
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(delegate->isClosing());

    // With the permission centre up a second start leaves the launcher shown.
    window().activateWindow();
    // The launcher is active again before the request, so it is the permission centre that keeps
    // it from closing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    model().setShowPermissionCenter(true);
    system.requestHandler(InstanceRequest::Reopen);
    EXPECT_TRUE(window().isVisible());
    EXPECT_FALSE(delegate->isClosing());
}

TEST_F(Startup, APreviewBuildIsOnlyBroughtForwardByASecondStart)
{
    ASSERT_TRUE(launch(true));
    delegate->hide(AppDelegate::HideMotion::Immediate, AppDelegate::HideScope::Application);
    // None of the three requests may unhide a hidden preview, whereas a normal build shows its
    // window on Show and on Reopen.
    system.requestHandler(InstanceRequest::Show);
    system.requestHandler(InstanceRequest::Activate);
    system.requestHandler(InstanceRequest::Reopen);
    EXPECT_FALSE(window().isVisible());
}

TEST_F(Startup, TheStatusMenuHoldsItsSixItems)
{
    ASSERT_TRUE(launch(false));
    ASSERT_EQ(system.statusMenu, delegate->statusMenu());
    QStringList titles;
    // A separator is listed as a dash, so its position is compared too.
    for (const QAction *action : system.statusMenu->actions())
        titles.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    EXPECT_EQ(titles,
        (QStringList {QStringLiteral("打开Tilvane · Corvel版"), QStringLiteral("设置…"),
            QStringLiteral("权限管理…"), QStringLiteral("刷新应用"), QStringLiteral("—"),
            QStringLiteral("退出Tilvane · Corvel版")}));
    EXPECT_EQ(system.statusMenu->actions().at(1)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // The separator counts as an action: it sits at index 4, which puts quitting at 5.
    EXPECT_EQ(system.statusMenu->actions().at(5)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

} // namespace
