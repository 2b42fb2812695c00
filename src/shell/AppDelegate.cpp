#include "shell/AppDelegate.h"

#include "model/LauncherModel.h"
#include "model/StateStore.h"
#include "motion/FrameClock.h"
#include "platform/DevelopmentPreview.h"
#include "platform/UserDefaults.h"
#include "session/DistributedNotifications.h"
#include "session/WindowBackingStore.h"
#include "session/WindowOpacity.h"
#include "session/X11StackingGuard.h"
#include "session/X11WindowHints.h"
#include "settings/OtherLauncherInstances.h"
#include "settings/StandaloneFilePanels.h"
#include "shell/BackdropWindow.h"
#include "shell/EventMonitor.h"
#include "shell/LauncherScreen.h"
#include "shell/LauncherVisibilityAnimation.h"
#include "shell/LauncherWindowIconPicker.h"
#include "shell/PreviewSession.h"
#include "shell/ShellServices.h"
#include "shell/TrackpadPinchMonitor.h"
#include "shell/WindowCover.h"
#include "views/LauncherView.h"
#include "views/LauncherWindow.h"
#include "views/ModelSync.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <csignal>

namespace {

// The launcher window's rectangle before its first show: the primary screen, or a plain
// rectangle when there is no screen (the first show sizes it to the screen under the pointer).
QRect initialLauncherFrame()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->geometry();
    return QRect(0, 0, 1200, 800);
}

} // namespace

AppDelegate::Configuration AppDelegate::Configuration::program()
{
    Configuration configuration;
    configuration.developmentPreview = DevelopmentPreview::enabled();
    configuration.bundleIdentifier = UserDefaults::bundleIdentifier();
    configuration.makeModel = [](std::shared_ptr<CustomIconPicker> iconPicker) {
        LauncherModelServices services;
        services.customIconPicker = std::move(iconPicker);
        services.filePanels = std::make_shared<StandaloneFilePanels>();
        services.hideOtherInstances = [] { OtherLauncherInstances::hide(); };
        return std::make_unique<LauncherModel>(StateStore::load(), true,
            LauncherModel::defaultPersistOperation(), StateStore::directory(), services);
    };
    configuration.terminate = [] { QCoreApplication::quit(); };
    configuration.openUserDefaults = [] { return UserDefaults::open(); };
    configuration.readPreviewStatus = [] { return DevelopmentPreview::status(); };
    return configuration;
}

AppDelegate::AppDelegate(
    ShellSystem &system, ShellServices &services, Configuration configuration, QObject *parent)
    : QObject(parent)
    , m_system(system)
    , m_services(services)
    , m_configuration(std::move(configuration))
    , m_hotCorner(m_configuration.clock ? *m_configuration.clock : SteadyClock::shared())
{ }

AppDelegate::~AppDelegate()
{
    // The windows show the model: they go first.
    m_animation.reset();
    m_window.reset();
    m_backdropWindow.reset();
}

// -------------------------------------------------------------------------------------
// Start-up
// -------------------------------------------------------------------------------------

bool AppDelegate::applicationDidFinishLaunching()
{
    const bool preview = m_configuration.developmentPreview;

    // 1. One running copy per identifier: a second start hands over and ends.
    QPointer<AppDelegate> self(this);
    m_instanceClaimed = m_system.claimInstance(
        m_configuration.bundleIdentifier, m_configuration.handOver, [self](InstanceRequest request) {
            if (self)
                self->handleInstanceRequest(request);
        });
    if (!m_instanceClaimed)
        return false;

    // 2. A regular application with windows: nothing to switch on this desktop.

    // 3. The saved state and the one model (its first scan and rescans start by themselves).
    m_iconPicker = std::make_shared<LauncherWindowIconPicker>();
    m_model = m_configuration.makeModel(m_iconPicker);
    // Rendered while the windows are made, so that the first show has its picture at once.
    m_model->prepareWallpaper(screenUnderPointer());

    // 4. – 6. The application icon, now and whenever the style or the appearance changes.
    m_model->onApplicationIconChanged = [self] {
        if (self)
            self->m_services.applyApplicationIcon(self->m_model.get(), false);
    };
    m_services.applyApplicationIcon(m_model.get(), false);
    m_services.observeAppearance([self] {
        if (self)
            self->m_services.applyApplicationIcon(self->m_model.get(), false);
    });
    m_appearanceObserved = true;
    // Stays for the life of the process: its id is not kept.
    m_system.observeNotification(DistributedNotifications::themeChangedName(), [self] {
        if (self)
            self->m_services.applyApplicationIcon(self->m_model.get(), false);
    });

    // 7. – 11. The host hooks and the two windows.
    installModelHooks();
    createLauncherWindow();
    m_model->setPresentationWindow(m_window->windowHandle());
    m_iconPicker->setWindow(m_window.get());
    createBackdropWindow();
    installRemovalActivityHook();

    // 12. System-wide hooks of a normal build.
    if (!preview) {
        createStatusItem();
        registerHotKey();
        installTerminationSignals();
    }

    // 13. Touchpad pinch and the key, scroll and swipe monitor.
    configureTrackpadPinch();
    installEventMonitors();

    // 14. The hot corner and the show request of other programs.
    if (!preview) {
        m_hotCornerAllowed = true;
        followHotCornerPreference();
        observeShowNotification();
    }

    // 15. – 17.
    presentFirstTime();
    m_services.applyDefaultLaunchAtLogin(*m_model);
    m_services.requestFirstLaunchSystemPermissionsIfNeeded(*m_model);
    QTimer::singleShot(500, this, [this] { m_services.prepareCustomIconPanel(*m_model); });

    // 18. The preview's session signal and build poll.
    if (preview)
        installPreviewSession();
    return true;
}

void AppDelegate::installModelHooks()
{
    QPointer<AppDelegate> self(this);
    m_model->onHide = [self] {
        if (self)
            self->hide(HideMotion::Animated, HideScope::Application);
    };
    m_model->onLaunchHide = [self] {
        if (self)
            self->hide(HideMotion::Immediate, HideScope::Application);
    };
    m_model->onDesktopFilePanelHide = [self] {
        if (self)
            self->hide(HideMotion::Immediate, HideScope::LauncherOnly);
    };
    m_model->onShow = [self] {
        if (self)
            self->show();
    };
    m_model->onShortcutChanged = [self] {
        if (!self)
            return;
        if (!self->m_configuration.developmentPreview)
            self->registerHotKey();
        self->configureTrackpadPinch();
    };
}

void AppDelegate::createLauncherWindow()
{
    m_window = std::make_unique<LauncherWindow>();
    // The window-manager hints of the launcher's level: sticky on every desktop, above the
    // other windows, out of task bars; written whenever Qt makes the native window anew.
    connect(m_window.get(), &LauncherWindow::nativeWindowCreated, this,
        [this](QWindow *) { applyWindowHints(); });
    m_window->setGeometry(initialLauncherFrame());
    m_launcherSync = new ModelSync(*m_model, m_window.get());
    m_window->setContent(m_configuration.makeLauncherContent
            ? m_configuration.makeLauncherContent(*m_model, *m_launcherSync)
            : LauncherScreen::make(*m_model, *m_launcherSync, m_configuration.frameClock,
                m_configuration.developmentPreview, [this] { return m_services.isDarkAppearance(); }));
    // After the content's own steps, which move the focus into the search field.
    m_launcherSync->addStep(this, [this] { followSearchFocus(); });
    m_launcherSync->addStep(this, [this] { followHotCornerPreference(); });
    m_window->setMouseTracking(true);
    m_window->setWindowTitle(m_configuration.developmentPreview ? previewLauncherTitle() : launcherTitle());
    m_window->winId();
    if (QBackingStore *store = m_window->backingStore())
        WindowBackingStore::prepare(*store, m_window->size());
    m_launcherCover = new WindowCover(m_window.get());
    // The name the first show's question needs, asked while the windows are made.
    WindowOpacity::askAhead();
}

void AppDelegate::createBackdropWindow()
{
    m_backdropWindow = std::make_unique<BackdropWindow>(*m_model);
    m_backdropWindow->setGeometry(m_window->geometry());
    m_backdropWindow->winId();
    FrameClock &clock = m_configuration.frameClock ? *m_configuration.frameClock : FrameClock::shared();
    m_animation = std::make_unique<LauncherVisibilityAnimation>(
        clock, QList<QWidget *> {m_window.get(), m_backdropWindow.get()}, *m_launcherCover);
    // Read while the windows are made, so that the first show fades over it.
    followDesktopPicture(screenUnderPointer());
    // A window manager stacks the launcher window when it frames it, focuses it or changes its
    // state, which can come after orderFront() raised the backdrop and put the launcher over
    // it; it never stacks the backdrop, which it does not manage. The guard raises the
    // backdrop again on the X server's news; where a compositing manager keeps that news
    // from us, the backdrop goes back on top once the launcher has the focus.
    m_stackingGuard
        = std::make_unique<X11StackingGuard>(*m_backdropWindow->windowHandle(), *m_window->windowHandle());
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        if (focused && focused == m_window->windowHandle())
            raiseBackdrop();
    });
}

void AppDelegate::raiseBackdrop()
{
    if (!m_backdropWindow || !m_backdropWindow->isVisible())
        return;
    m_stackingGuard->watch();
    m_backdropWindow->raise();
}

void AppDelegate::installRemovalActivityHook()
{
    QPointer<AppDelegate> self(this);
    m_model->onRemovalActivityChanged = [self](bool active) {
        if (!self)
            return;
        // While an uninstall step runs both windows sit at the normal level, so that the
        // desktop's authorisation dialog can come in front of them.
        self->applyWindowHints();
        if (!active && self->m_terminationPending) {
            self->m_terminationPending = false;
            self->requestTermination();
        }
    };
}

void AppDelegate::applyWindowHints()
{
    if (!m_window)
        return;
    X11WindowHints::Hints hints = X11WindowHints::launcherHints();
    if (m_model && m_model->isUninstalling())
        hints &= ~X11WindowHints::Hints(X11WindowHints::Hint::Above);
    // The launcher covers the whole screen, panels and bars included: window managers that
    // keep other windows in the work area or under their top panel honour only the
    // full-screen state for that.
    if (QWindow *handle = m_window->windowHandle())
        X11WindowHints::apply(*handle, hints | X11WindowHints::Hint::FullScreen);
    if (m_backdropWindow && m_backdropWindow->windowHandle())
        X11WindowHints::apply(*m_backdropWindow->windowHandle(), hints);
}

void AppDelegate::installEventMonitors()
{
    QPointer<AppDelegate> self(this);
    m_localMonitor = std::make_unique<EventMonitor>(
        QList<QEvent::Type> {QEvent::KeyPress, QEvent::Wheel, QEvent::NativeGesture},
        [self](QObject *receiver, QEvent *event) { return self && self->handle(receiver, event); });
    m_system.installEventMonitor(m_localMonitor.get());
    // Other parts of the program quit through the application object: their requests wait
    // for an uninstall step too.
    m_quitMonitor = std::make_unique<EventMonitor>(
        QList<QEvent::Type> {QEvent::Quit}, [self](QObject *receiver, QEvent *event) {
            return self && receiver == QCoreApplication::instance() && self->handleQuitEvent(event);
        });
    m_system.installEventMonitor(m_quitMonitor.get());
}

void AppDelegate::observeShowNotification()
{
    QPointer<AppDelegate> self(this);
    m_showObserver = m_system.observeNotification(DistributedNotifications::showName(), [self] {
        if (self)
            self->show();
    });
}

void AppDelegate::presentFirstTime()
{
    std::optional<PreviewSession> session;
    if (m_configuration.openUserDefaults) {
        const std::unique_ptr<QSettings> defaults = m_configuration.openUserDefaults();
        session = PreviewSession::take(*defaults, m_configuration.developmentPreview);
    }
    if (!session) {
        show();
        return;
    }
    session->restore(*m_model, [this] { show(); });
}

// -------------------------------------------------------------------------------------
// Requests of later copies
// -------------------------------------------------------------------------------------

void AppDelegate::handleInstanceRequest(InstanceRequest request)
{
    if (!m_model)
        return;
    switch (request) {
    case InstanceRequest::Show:
        // A second start: shown by a normal build, which answers the show request of other
        // programs; a preview build is only brought forward.
        if (!m_configuration.developmentPreview)
            show();
        break;
    case InstanceRequest::Activate:
        activate();
        break;
    case InstanceRequest::Reopen:
        // A second start of the program: what a dock click or a desktop's own key binding
        // that runs the program does. A preview build is only brought forward, as by Show.
        if (m_configuration.developmentPreview)
            activate();
        else
            applicationShouldHandleReopen(m_window->isVisible());
        break;
    case InstanceRequest::OpenSettings:
        openSettings();
        break;
    case InstanceRequest::HideForOtherInstance:
        hide(HideMotion::Immediate, HideScope::Application);
        break;
    }
}

void AppDelegate::activate()
{
    if (!m_window->isVisible())
        return;
    orderFront();
}

// -------------------------------------------------------------------------------------
// Menus
// -------------------------------------------------------------------------------------

void AppDelegate::createStatusItem()
{
    m_statusMenu = std::make_unique<QMenu>();
    const auto add
        = [this](const QString &title, void (AppDelegate::*action)(), const QKeySequence &keys = {}) {
              QAction *item = m_statusMenu->addAction(title);
              item->setShortcut(keys);
              connect(item, &QAction::triggered, this, action);
          };
    add(QStringLiteral("打开Tilvane · Corvel版"), &AppDelegate::toggleAction);
    add(QStringLiteral("设置…"), &AppDelegate::settingsAction, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    add(QStringLiteral("权限管理…"), &AppDelegate::permissionAction);
    add(QStringLiteral("刷新应用"), &AppDelegate::refreshAction);
    m_statusMenu->addSeparator();
    add(QStringLiteral("退出Tilvane · Corvel版"), &AppDelegate::quitAction,
        QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_system.showStatusItem(m_statusMenu.get());
}

void AppDelegate::toggleAction()
{
    toggle();
}

void AppDelegate::settingsAction()
{
    openSettings();
}

void AppDelegate::permissionAction()
{
    show();
    m_model->openPermissionCenter();
}

void AppDelegate::refreshAction()
{
    m_model->scanApps();
}

void AppDelegate::quitAction()
{
    requestTermination();
}

void AppDelegate::openSettings()
{
    show();
    m_model->setShowSettings(true);
}

// -------------------------------------------------------------------------------------
// The end
// -------------------------------------------------------------------------------------

void AppDelegate::requestTermination()
{
    if (m_model && m_model->isUninstalling()) {
        m_terminationPending = true;
        return;
    }
    m_configuration.terminate();
}

bool AppDelegate::handleQuitEvent(QEvent *event)
{
    if (!m_model || !m_model->isUninstalling())
        return false;
    m_terminationPending = true;
    event->ignore();
    return true;
}

void AppDelegate::installTerminationSignals()
{
    QPointer<AppDelegate> self(this);
    for (const int signal : {SIGTERM, SIGINT}) {
        m_system.installSignalSource(signal, [self] {
            if (self)
                self->requestTermination();
        });
        m_terminationSignals.append(signal);
    }
}

void AppDelegate::applicationWillTerminate()
{
    if (m_model)
        m_services.applyApplicationIcon(m_model.get(), true);
    if (m_hotKeyRegistered)
        m_system.unregisterHotKey();
    if (m_localMonitor)
        m_system.removeEventMonitor(m_localMonitor.get());
    if (m_quitMonitor)
        m_system.removeEventMonitor(m_quitMonitor.get());
    if (m_hotCornerPolling)
        m_system.stopPoll(ShellSystem::Poll::HotCorner);
    if (m_model)
        m_system.pinchMonitor().stop();
    if (m_previewPolling)
        m_system.stopPoll(ShellSystem::Poll::PreviewBuild);
    if (m_appearanceObserved)
        m_services.stopObservingAppearance();
    if (m_reloadSignalInstalled)
        m_system.cancelSignalSource(SIGUSR1);
    for (const int signal : std::as_const(m_terminationSignals))
        m_system.cancelSignalSource(signal);
    if (m_showObserver)
        m_system.removeNotificationObserver(*m_showObserver);
    if (m_statusMenu)
        m_system.removeStatusItem();
    if (m_animation)
        m_animation->stop();
    if (m_instanceClaimed)
        m_system.releaseInstance();
}
