#include "shell/DesktopShellSystem.h"

#include "session/DistributedNotifications.h"
#include "session/GlobalHotKey.h"
#include "session/HotKeyService.h"
#include "session/InstanceMessenger.h"
#include "session/SessionHotKeys.h"
#include "session/SingleInstance.h"
#include "shell/HotKeyRegistration.h"
#include "shell/SignalPipe.h"
#include "shell/StatusItemIcon.h"
#include "shell/TrackpadPinchMonitor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

DesktopShellSystem::DesktopShellSystem(const QString &appId, const QString &program, QObject *parent)
    : QObject(parent)
    , m_appId(appId)
    , m_program(program)
{ }

DesktopShellSystem::~DesktopShellSystem()
{
    qDeleteAll(m_polls);
}

bool DesktopShellSystem::claimInstance(
    const QString &identifier, const QList<InstanceRequest> &handOver, RequestHandler handler)
{
    m_instance = std::make_unique<SingleInstance>(identifier);
    m_instance->setHandler(std::move(handler));
    if (m_instance->claim() == SingleInstance::Claim::Primary)
        return true;
    for (const InstanceRequest request : handOver)
        InstanceMessenger::send(identifier, request);
    m_instance.reset();
    return false;
}

void DesktopShellSystem::releaseInstance()
{
    m_instance.reset();
}

DistributedNotifications &DesktopShellSystem::notifications()
{
    if (!m_notifications)
        m_notifications = std::make_unique<DistributedNotifications>();
    return *m_notifications;
}

ShellSystem::ObserverId DesktopShellSystem::observeNotification(const QString &name, Callback observer)
{
    return notifications().observe(name, [observer = std::move(observer)](const QString &) { observer(); });
}

void DesktopShellSystem::removeNotificationObserver(ObserverId id)
{
    notifications().removeObserver(id);
}

void DesktopShellSystem::showStatusItem(QMenu *menu)
{
    // Without a tray (stock GNOME) an item would only be invisible and have Qt complain on
    // the terminal; the desktop entry's action and a second start reach the launcher there.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayIcon = std::make_unique<QSystemTrayIcon>(StatusItemIcon::make());
    m_trayIcon->setToolTip(StatusItemIcon::description());
    m_trayIcon->setContextMenu(menu);
    // A click on the item opens its menu, as the other mouse button does.
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, menu,
        [menu](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger)
                menu->popup(QCursor::pos());
        });
    m_trayIcon->show();
}

void DesktopShellSystem::removeStatusItem()
{
    m_trayIcon.reset();
}

std::optional<QString> DesktopShellSystem::registerHotKey(const QString &shortcut, Callback pressed)
{
    m_hotKeyPressed = std::move(pressed);
    if (GlobalHotKey::sessionDisplayName().isEmpty()) {
        // No X server sees every key of this session: the desktop's service holds the key, or
        // nothing does, which no other combination could mend, so no toast either way.
        if (!m_sessionHotKey) {
            m_sessionHotKey = std::make_unique<SessionHotKeys>(m_appId, m_program);
            connect(m_sessionHotKey.get(), &HotKeyService::activated, this,
                &DesktopShellSystem::hotKeyPressed, Qt::QueuedConnection);
        }
        m_sessionHotKey->bind(HotKeyCombination::forShortcut(shortcut));
        return std::nullopt;
    }
    if (!m_hotKey) {
        m_hotKey = std::make_unique<GlobalHotKey>();
        // Queued: the press is handled from the event loop, never inside the X event read.
        connect(m_hotKey.get(), &GlobalHotKey::activated, this, &DesktopShellSystem::hotKeyPressed,
            Qt::QueuedConnection);
    }
    return HotKeyRegistration::apply(*m_hotKey, shortcut);
}

void DesktopShellSystem::hotKeyPressed()
{
    if (m_hotKeyPressed)
        m_hotKeyPressed();
}

void DesktopShellSystem::unregisterHotKey()
{
    m_hotKeyPressed = nullptr;
    if (m_hotKey)
        m_hotKey->release();
    // A portal session ends with the program anyway; a GNOME keybinding stays, since it
    // starts the program.
}

void DesktopShellSystem::installSignalSource(int signal, Callback handler)
{
    if (!m_signals)
        m_signals = std::make_unique<SignalPipe>();
    m_signals->install(signal, std::move(handler));
}

void DesktopShellSystem::cancelSignalSource(int signal)
{
    if (m_signals)
        m_signals->cancel(signal);
}

void DesktopShellSystem::startPoll(Poll poll, double interval, Callback tick)
{
    stopPoll(poll);
    auto *timer = new QTimer;
    timer->setInterval(int(interval * 1000));
    connect(timer, &QTimer::timeout, this, std::move(tick));
    timer->start();
    m_polls.insert(int(poll), timer);
}

void DesktopShellSystem::stopPoll(Poll poll)
{
    delete m_polls.take(int(poll));
}

void DesktopShellSystem::installEventMonitor(QObject *monitor)
{
    QCoreApplication::instance()->installEventFilter(monitor);
}

void DesktopShellSystem::removeEventMonitor(QObject *monitor)
{
    QCoreApplication::instance()->removeEventFilter(monitor);
}

QPoint DesktopShellSystem::pointerPosition() const
{
    return QCursor::pos();
}

QList<QRect> DesktopShellSystem::screenFrames() const
{
    QList<QRect> frames;
    for (const QScreen *screen : QGuiApplication::screens())
        frames.append(screen->geometry());
    return frames;
}

TrackpadPinchMonitor &DesktopShellSystem::pinchMonitor()
{
    if (!m_pinchMonitor)
        m_pinchMonitor = std::make_unique<TrackpadPinchMonitor>();
    return *m_pinchMonitor;
}
