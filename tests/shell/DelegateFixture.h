#pragma once

#include "model/DesktopFilePanels.h"
#include "model/LauncherModel.h"
#include "model/UninstallEngine.h"
#include "motion/FrameClock.h"
#include "platform/Clock.h"
#include "platform/LaunchWorkspace.h"
#include "session/TouchpadSource.h"
#include "shell/AppDelegate.h"
#include "shell/BackdropWindow.h"
#include "shell/EventMonitor.h"
#include "shell/ShellServices.h"
#include "shell/ShellSystem.h"
#include "shell/TrackpadPinchMonitor.h"
#include "support/FakeGestureSystem.h"
#include "views/LauncherView.h"
#include "views/LauncherWindow.h"

#include <QCoreApplication>
#include <QMap>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// What the delegate does to the desktop session and asks of the other parts of the program,
// written into one log in the order it happens.
struct ShellLog
{
    QStringList entries;
    // Tells the log whether the delegate's windows exist at the moment of an entry.
    std::function<bool()> windowsExist;

    void add(const QString &entry)
    {
        entries.append(windowsExist && windowsExist() ? entry + QStringLiteral(" [windows]") : entry);
    }
    bool contains(const QString &prefix) const
    {
        for (const QString &entry : entries) {
            if (entry.startsWith(prefix))
                return true;
        }
        return false;
    }
};

// The touchpads a test connects (none at first); they deliver no frames. Those the user may
// not read are refused; a change is announced by calling `announce`.
class TestTouchpads final : public TouchpadSource
{
public:
    std::optional<QList<TouchpadDescription>> list() override { return connected; }
    std::unique_ptr<TouchpadStream> open(const TouchpadDescription &touchpad, FrameHandler) override
    {
        if (refused.contains(touchpad.identity))
            return nullptr;
        return std::make_unique<OpenTouchpad>();
    }
    TouchpadProblem problemOpening(const TouchpadDescription &) const override
    {
        return TouchpadProblem::NoPermission;
    }
    bool watch(std::function<void()> changed) override
    {
        announce = std::move(changed);
        return true;
    }

    QList<TouchpadDescription> connected;
    QSet<QString> refused; // identities
    std::function<void()> announce;

private:
    struct OpenTouchpad final : TouchpadStream
    {
        bool isOpen() const override { return true; }
    };
};

// The desktop session of a test: every hook recorded, nothing installed anywhere. Polls,
// signals, the hot key and notifications are fired by the test.
class RecordingShellSystem final : public ShellSystem
{
public:
    explicit RecordingShellSystem(ShellLog &log)
        : pinch(makeTouchpads(), gestures.takeover(), pinchClock, nullptr)
        , m_log(log)
    { }

    bool claimInstance(
        const QString &identifier, const QList<InstanceRequest> &handOver, RequestHandler handler) override
    {
        QStringList requests;
        for (const InstanceRequest request : handOver)
            requests.append(InstanceRequests::toString(request));
        m_log.add(QStringLiteral("claim %1 (%2)").arg(identifier, requests.join(u',')));
        requestHandler = std::move(handler);
        return !anotherCopyRuns;
    }
    void releaseInstance() override { m_log.add(QStringLiteral("release instance")); }

    ObserverId observeNotification(const QString &name, Callback observer) override
    {
        m_log.add(QStringLiteral("observe %1").arg(name));
        observers.insert(++m_lastObserver, {name, std::move(observer)});
        return m_lastObserver;
    }
    void removeNotificationObserver(ObserverId id) override
    {
        m_log.add(QStringLiteral("remove observer %1").arg(observers.value(id).first));
        observers.remove(id);
    }
    // Delivers a broadcast of `name` to its observers.
    void post(const QString &name)
    {
        for (const auto &[observed, observer] : std::as_const(observers)) {
            if (observed == name)
                observer();
        }
    }

    void showStatusItem(QMenu *menu) override
    {
        m_log.add(QStringLiteral("status item"));
        statusMenu = menu;
    }
    void removeStatusItem() override
    {
        m_log.add(QStringLiteral("remove status item"));
        statusMenu = nullptr;
    }

    std::optional<QString> registerHotKey(const QString &shortcut, Callback pressed) override
    {
        m_log.add(QStringLiteral("hot key %1").arg(shortcut));
        hotKeyPressed = std::move(pressed);
        hotKey = shortcut;
        return hotKeyToast;
    }
    void unregisterHotKey() override
    {
        m_log.add(QStringLiteral("release hot key"));
        hotKeyPressed = nullptr;
        hotKey.reset();
    }

    void installSignalSource(int signal, Callback handler) override
    {
        m_log.add(QStringLiteral("signal %1").arg(signal));
        signalHandlers.insert(signal, std::move(handler));
    }
    void cancelSignalSource(int signal) override
    {
        m_log.add(QStringLiteral("cancel signal %1").arg(signal));
        signalHandlers.remove(signal);
    }

    void startPoll(Poll poll, double interval, Callback tick) override
    {
        m_log.add(QStringLiteral("poll %1 %2").arg(pollName(poll)).arg(interval));
        polls.insert(poll, std::move(tick));
    }
    void stopPoll(Poll poll) override
    {
        m_log.add(QStringLiteral("stop poll %1").arg(pollName(poll)));
        polls.remove(poll);
    }
    static QString pollName(Poll poll)
    {
        return poll == Poll::HotCorner ? QStringLiteral("hot corner") : QStringLiteral("preview build");
    }

    // Installed for real, so that events sent to the windows pass the delegate's monitors.
    void installEventMonitor(QObject *monitor) override
    {
        QStringList types;
        if (const auto *eventMonitor = qobject_cast<EventMonitor *>(monitor)) {
            for (const QEvent::Type type : eventMonitor->types())
                types.append(QString::number(int(type)));
        }
        m_log.add(QStringLiteral("event monitor %1").arg(types.join(u',')));
        QCoreApplication::instance()->installEventFilter(monitor);
        monitors.append(monitor);
    }
    void removeEventMonitor(QObject *monitor) override
    {
        m_log.add(QStringLiteral("remove event monitor"));
        QCoreApplication::instance()->removeEventFilter(monitor);
        monitors.removeAll(monitor);
    }

    QPoint pointerPosition() const override { return pointer; }
    QList<QRect> screenFrames() const override { return screens; }

    TrackpadPinchMonitor &pinchMonitor() override
    {
        m_log.add(
            pinch.isRunning() ? QStringLiteral("pinch monitor (running)") : QStringLiteral("pinch monitor"));
        return pinch;
    }

    // What the test sets.
    bool anotherCopyRuns = false;
    std::optional<QString> hotKeyToast;
    QPoint pointer {100, 100};
    QList<QRect> screens {QRect(0, 0, 1440, 900)};

    // What the delegate installed.
    RequestHandler requestHandler;
    QMap<ObserverId, std::pair<QString, Callback>> observers;
    QMenu *statusMenu = nullptr;
    std::optional<QString> hotKey;
    Callback hotKeyPressed;
    QMap<int, Callback> signalHandlers;
    QMap<Poll, Callback> polls;
    QList<QObject *> monitors;

    FakeGestureSystem gestures;
    ManualClock pinchClock;
    TestTouchpads *touchpads = nullptr;
    TrackpadPinchMonitor pinch;

private:
    std::unique_ptr<TouchpadSource> makeTouchpads()
    {
        auto source = std::make_unique<TestTouchpads>();
        touchpads = source.get();
        return source;
    }

    ShellLog &m_log;
    ObserverId m_lastObserver = 0;
};

// The other parts' operations, recorded.
class RecordingShellServices final : public ShellServices
{
public:
    explicit RecordingShellServices(ShellLog &log)
        : m_log(log)
    { }

    void applyApplicationIcon(LauncherModel *model, bool force) override
    {
        m_log.add(QStringLiteral("application icon%1%2")
                      .arg(force ? QStringLiteral(" forced") : QString(),
                          model ? QString() : QStringLiteral(" without model")));
    }
    void observeAppearance(std::function<void()> changed) override
    {
        m_log.add(QStringLiteral("observe appearance"));
        appearanceChanged = std::move(changed);
    }
    void stopObservingAppearance() override
    {
        m_log.add(QStringLiteral("stop observing appearance"));
        appearanceChanged = nullptr;
    }
    bool focusDesktopFilePanelIfNeeded(LauncherModel &) override
    {
        m_log.add(QStringLiteral("focus file panel"));
        return filePanelOpen;
    }
    void hideOtherLauncherInstances(LauncherModel &) override
    {
        m_log.add(QStringLiteral("hide other copies"));
    }
    void applyDefaultLaunchAtLogin(LauncherModel &) override { m_log.add(QStringLiteral("launch at login")); }
    void requestFirstLaunchSystemPermissionsIfNeeded(LauncherModel &) override
    {
        m_log.add(QStringLiteral("first-run permissions"));
    }
    void prepareCustomIconPanel(LauncherModel &) override { m_log.add(QStringLiteral("prepare icon panel")); }

    bool filePanelOpen = false;
    std::function<void()> appearanceChanged;

private:
    ShellLog &m_log;
};

// A delegate on the recording system and services, with a model that neither scans the
// machine nor saves, frames on a hand-stepped clock, and user defaults of its own.
class DelegateFixture : public ::testing::Test
{
protected:
    DelegateFixture()
        : frameClock(animationTime, 60)
    {
        log.windowsExist = [this] { return delegate && delegate->window(); };
    }

    ~DelegateFixture() override
    {
        // The monitors go before the delegate that owns them.
        for (QObject *monitor : std::as_const(system.monitors))
            QCoreApplication::instance()->removeEventFilter(monitor);
    }

    AppDelegate::Configuration configuration(bool preview)
    {
        AppDelegate::Configuration configuration;
        configuration.developmentPreview = preview;
        configuration.bundleIdentifier = QStringLiteral("local.vantor.tilvane.test");
        configuration.makeModel = [this](std::shared_ptr<CustomIconPicker> iconPicker) {
            LauncherModelServices modelServices;
            modelServices.trashCustomIcon = [](const QString &) {};
            modelServices.scanApplications = [this, catalogue = catalogue](const QStringList &) {
                ++scans;
                return catalogue;
            };
            modelServices.customIconPicker = std::move(iconPicker);
            if (workspace)
                modelServices.workspace = workspace;
            if (uninstallEngine)
                modelServices.uninstallEngine = *uninstallEngine;
            modelServices.filePanels = filePanels;
            if (desktopPicture)
                modelServices.desktopPicture = desktopPicture;
            if (renderWallpaper)
                modelServices.renderWallpaper = renderWallpaper;
            return std::make_unique<LauncherModel>(savedState, false, LauncherModel::PersistOperation(),
                folder.filePath(QStringLiteral("icons")), modelServices);
        };
        configuration.frameClock = &frameClock;
        configuration.clock = &dwellTime;
        configuration.terminate = [this] {
            ++terminations;
            log.add(QStringLiteral("terminate"));
        };
        configuration.openUserDefaults = [this] { return userDefaults(); };
        configuration.readPreviewStatus = [this] {
            ++statusReads;
            return previewStatus;
        };
        return configuration;
    }

    // Builds the delegate and runs its start-up.
    bool launch(bool preview = false)
    {
        delegate = std::make_unique<AppDelegate>(system, services, configuration(preview));
        return delegate->applicationDidFinishLaunching();
    }

    std::unique_ptr<QSettings> userDefaults() const
    {
        return std::make_unique<QSettings>(
            folder.filePath(QStringLiteral("defaults.ini")), QSettings::IniFormat);
    }

    LauncherModel &model() const { return *delegate->model(); }
    LauncherWindow &window() const { return *delegate->window(); }
    LauncherView &view() const { return *static_cast<LauncherView *>(delegate->window()->content()); }
    QWindow *windowHandle() const { return delegate->window()->windowHandle(); }

    // Runs the frame clock on until the show or hide animation is over.
    void finishAnimations()
    {
        for (int frame = 0; frame < 120 && frameClock.isRunning(); ++frame) {
            animationTime.advance(1.0 / 60);
            frameClock.tick();
        }
    }
    // Lets queued work (model syncs, replays) run.
    static void settle() { QTest::qWait(20); }

    QTemporaryDir folder;
    ShellLog log;
    RecordingShellSystem system {log};
    RecordingShellServices services {log};
    ManualClock animationTime;
    ManualClock dwellTime;
    FrameClock frameClock;
    SavedState savedState;
    // What every scan finds (set before launch(): scans run on another thread).
    QList<AppRecord> catalogue;
    // Where the model starts applications; the real desktop when empty.
    std::shared_ptr<LaunchWorkspace> workspace;
    // What the model uninstalls with; the real engine when none is set.
    std::optional<UninstallEngine> uninstallEngine;
    // The standalone open and save panels; none are shown when unset.
    std::shared_ptr<DesktopFilePanels> filePanels;
    // The desktop's picture and how it is blurred; the machine's and the real blur when unset.
    LauncherModelServices::DesktopPictureSource desktopPicture;
    LauncherModelServices::WallpaperRenderOperation renderWallpaper;
    std::atomic<int> scans = 0;
    int terminations = 0;
    int statusReads = 0;
    QString previewStatus;
    std::unique_ptr<AppDelegate> delegate;
};
