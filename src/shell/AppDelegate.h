#pragma once

#include "session/InstanceRequest.h"
#include "shell/HotCornerDwell.h"
#include "shell/ShellSystem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BackdropWindow;
class Clock;
class CustomIconPicker;
class EventMonitor;
class FrameClock;
enum class KeyHolder;
class LauncherModel;
class WindowCover;
class X11StackingGuard;
class LauncherVisibilityAnimation;
class LauncherWindow;
class LauncherWindowIconPicker;
class ModelSync;
class QEvent;
class QKeyEvent;
class QMenu;
class QScreen;
class QSettings;
class ShellServices;

// The one application delegate: it makes this process the single running launcher, creates
// the one model and the two windows (the full-screen launcher window and the backdrop window
// over the menu-bar strip) and keeps them for the life of the process, connects the model's
// host hooks, installs every input source, timer, observer and signal source of the shell,
// shows and hides the launcher, judges the application's key, scroll and swipe events, and
// stops everything it installed when the program quits.
//
// Everything here runs on the main thread. What reaches outside the program's own windows
// goes through the ShellSystem; what other parts of the program provide goes through the
// ShellServices.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    // How the delegate is built; the defaults are the program's.
    struct Configuration
    {
        // A development-preview build (fixed for the process): no status item, hot key, hot
        // corner, show observer or termination signals; SIGUSR1 stores the session and quits.
        bool developmentPreview;
        // The identifier of the single-instance test.
        QString bundleIdentifier;
        // What a second start asks of the running copy before it ends: a second start is the
        // reopen of a dock click, which hides a shown launcher and shows a hidden one.
        QList<InstanceRequest> handOver {InstanceRequest::Reopen};
        // Creates the one model (the saved state, scanning at once and every 20 seconds)
        // with `iconPicker` as its custom-icon picker, which lays its dialog over the
        // launcher window once that exists.
        std::function<std::unique_ptr<LauncherModel>(std::shared_ptr<CustomIconPicker> iconPicker)> makeModel;
        // Makes the launcher window's content for the model and the window's ModelSync
        // (LauncherScreen's when none is given).
        std::function<QWidget *(LauncherModel &, ModelSync &)> makeLauncherContent;
        // The clock of the show and hide animations; null means the program's frame clock.
        FrameClock *frameClock = nullptr;
        // The clock of the hot corner's dwell; null means the steady clock.
        const Clock *clock = nullptr;
        // Ends the event loop (the application's terminate request).
        std::function<void()> terminate;
        // The user defaults, where the development-preview session is kept.
        std::function<std::unique_ptr<QSettings>()> openUserDefaults;
        // The build watcher's status line of a development-preview build.
        std::function<QString()> readPreviewStatus;

        // The program's: DevelopmentPreview, the main bundle's identifier, StateStore and the
        // real model, the application's quit, UserDefaults and the build status file.
        static Configuration program();
    };

    // Titles of the launcher window.
    static QString launcherTitle() { return QStringLiteral("Tilvane · Corvel版"); }
    static QString previewLauncherTitle() { return QStringLiteral("Tilvane · 预览"); }

    // How a hide looks and what it hides.
    enum class HideMotion {
        Animated, // fades out (and shrinks) before the windows go
        Immediate, // the windows go at once
    };
    enum class HideScope {
        Application, // the launcher and everything of the application with it
        LauncherOnly, // a standalone file panel of the application stays
    };

    // Nothing happens before applicationDidFinishLaunching(). `system` and `services` must
    // outlive the delegate.
    AppDelegate(
        ShellSystem &system, ShellServices &services, Configuration configuration, QObject *parent = nullptr);
    ~AppDelegate() override;

    // ---------------------------------------------------------------------------------
    // Start-up and the end
    // ---------------------------------------------------------------------------------
    // The start-up sequence, once. Answers false when another copy already runs: it has been
    // asked to show itself and this process must end (with success) without anything created.
    bool applicationDidFinishLaunching();
    // The clean-up at quit, in order: the application icon written once more (forced), the
    // hot key released, the event monitors removed, the polls stopped, the pinch monitor
    // stopped (the system gestures given back), the appearance observation ended, the signal
    // sources cancelled, the show observer removed, the status item removed and the
    // identifier given up. Fields keep their values.
    void applicationWillTerminate();
    // Asks the application to quit (every way out ends here). While an uninstall step runs
    // the quit waits for that step to end, so no removal is cut off before its report and
    // resume file are written.
    void requestTermination();

    // ---------------------------------------------------------------------------------
    // Show and hide
    // ---------------------------------------------------------------------------------
    // Shows the launcher on the screen under the pointer, measured for its Dock and menu bar,
    // with a fresh search, and fades both windows in.
    void show();
    // Dismisses the launcher, fading and shrinking it or at once. Ignored while a sheet is
    // attached to the launcher window, while an uninstall step runs, while the window is not
    // visible, and (when animated) while a hide is already under way.
    void hide(HideMotion motion, HideScope scope);
    // Completes a hide unless a later show or hide has taken a newer generation.
    void finishHide(int generation, HideScope scope);
    // Shows the launcher when it is hidden or closing, otherwise hides it (animated); ignored
    // while the permission centre is shown.
    void toggle();
    // The program was opened again while it runs; answers true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);
    // Another application became active: hides the launcher unless custom-icon work, the
    // permission centre or an uninstall step keeps it.
    void applicationDidResignActive();

    // ---------------------------------------------------------------------------------
    // Input
    // ---------------------------------------------------------------------------------
    // Judges one key press, scroll-wheel or swipe event on its way to `receiver`: answers
    // true when the launcher acted on it and it must not be delivered further.
    bool handle(QObject *receiver, QEvent *event);
    // Whether a key press should start typing into the search field: no Ctrl, Alt or Meta;
    // Backspace and Delete do; otherwise a typed character that is not a control character,
    // DEL or a function-key code.
    static bool isDirectSearchInput(const QKeyEvent &event);

    // ---------------------------------------------------------------------------------
    // Hot key, hot corner and touchpad pinch
    // ---------------------------------------------------------------------------------
    // Takes the hot key the `shortcut` preference names, releasing the previous one; a
    // combination that cannot be taken shows its toast.
    void registerHotKey();
    // One poll of the hot corner: toggles the launcher once per visit of the pointer.
    void checkHotCorner();
    // Connects the pinch monitor to show and hide and starts or stops it by the preference.
    void configureTrackpadPinch();

    // ---------------------------------------------------------------------------------
    // Menus
    // ---------------------------------------------------------------------------------
    // The status menu's actions.
    void toggleAction();
    void settingsAction();
    void permissionAction();
    void refreshAction();
    void quitAction();
    // Shows the launcher with its settings panel.
    void openSettings();
    // The status menu, made at start-up outside development preview; null otherwise. (The
    // Dock menu's one item, "设置", is the desktop entry's action: a start with "--settings"
    // that the running copy answers with settingsAction.)
    QMenu *statusMenu() const { return m_statusMenu.get(); }

    // ---------------------------------------------------------------------------------
    // What the delegate holds
    // ---------------------------------------------------------------------------------
    LauncherModel *model() const { return m_model.get(); }
    LauncherWindow *window() const { return m_window.get(); }
    BackdropWindow *backdropWindow() const { return m_backdropWindow.get(); }
    int visibilityGeneration() const { return m_visibilityGeneration; }
    bool isClosing() const { return m_isClosing; }
    bool isDevelopmentPreview() const { return m_configuration.developmentPreview; }
    const HotCornerDwell &hotCorner() const { return m_hotCorner; }
    // The show and hide animations, once the windows exist.
    LauncherVisibilityAnimation *visibilityAnimation() const { return m_animation.get(); }
    // Whether a quit waits for an uninstall step to end.
    bool isTerminationPending() const { return m_terminationPending; }

private:
    // Start-up steps.
    void installModelHooks();
    void createLauncherWindow();
    void createBackdropWindow();
    void installRemovalActivityHook();
    void createStatusItem();
    void installTerminationSignals();
    void installEventMonitors();
    // Polls the hot corner while one is chosen; with none the poll could have no effect.
    void followHotCornerPreference();
    void observeShowNotification();
    void presentFirstTime();
    void installPreviewSession();

    // The requests of later copies of the program.
    void handleInstanceRequest(InstanceRequest request);
    // Brings the launcher's windows to the front when they are shown.
    void activate();

    // Show and hide helpers.
    QScreen *screenUnderPointer() const;
    // Hands the fades the desktop's picture for `screen` where they need it.
    void followDesktopPicture(QScreen *screen);
    bool hasSheet() const;
    void applyWindowHints();
    void orderFront();
    void raiseBackdrop();
    // Whether the launcher's wallpaper keeps its screen-sized rendering: only while the
    // window shows its live widgets. While it is hidden or shown through the fades' pictures,
    // the wallpaper is painted into each picture instead, so that the rendering and a picture
    // are never held at once.
    void keepWallpaperRendering(bool keep);

    // Input helpers.
    bool handleKey(QKeyEvent &event, KeyHolder holder);
    void followSearchFocus();
    void replayWaitingSearchKeys();
    void forgetWaitingSearchKeys();
    bool pagingInputAllowed() const;
    bool handleQuitEvent(QEvent *event);

    // Development preview.
    void storePreviewSessionAndQuit();
    void pollPreviewBuild();

    ShellSystem &m_system;
    ShellServices &m_services;
    Configuration m_configuration;

    // The delegate's state, in order.
    std::shared_ptr<LauncherWindowIconPicker> m_iconPicker;
    std::unique_ptr<LauncherModel> m_model;
    std::unique_ptr<LauncherWindow> m_window;
    std::unique_ptr<BackdropWindow> m_backdropWindow;
    std::unique_ptr<X11StackingGuard> m_stackingGuard;
    std::unique_ptr<QMenu> m_statusMenu;
    std::unique_ptr<EventMonitor> m_localMonitor;
    bool m_hotKeyRegistered = false;
    bool m_hotCornerPolling = false;
    bool m_hotCornerAllowed = false;
    HotCornerDwell m_hotCorner;
    int m_visibilityGeneration = 0;
    bool m_isClosing = false;
    bool m_reloadSignalInstalled = false;
    QList<int> m_terminationSignals;
    bool m_previewPolling = false;
    std::optional<ShellSystem::ObserverId> m_showObserver;
    bool m_appearanceObserved = false;

    // What Qt needs besides.
    bool m_instanceClaimed = false;
    bool m_terminationPending = false;
    std::unique_ptr<EventMonitor> m_quitMonitor;
    // Type to search hands the first keystroke to the search field through the model, which
    // replays it once the field has the focus. Keys that arrive before that replay (a fast
    // typist's, read from the display together) wait here and follow it in order.
    bool m_searchHandOff = false;
    bool m_searchReplayPosted = false;
    QList<std::shared_ptr<QKeyEvent>> m_waitingSearchKeys;
    ModelSync *m_launcherSync = nullptr;
    WindowCover *m_launcherCover = nullptr;
    std::unique_ptr<LauncherVisibilityAnimation> m_animation;
};
