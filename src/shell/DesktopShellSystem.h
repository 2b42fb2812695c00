#pragma once

#include "shell/ShellSystem.h"

#include <QHash>
#include <QObject>

#include <memory>

class DistributedNotifications;
class GlobalHotKey;
class SessionHotKeys;
class QSystemTrayIcon;
class QTimer;
class SignalPipe;
class SingleInstance;

// The shell's hooks in the real desktop session: the identifier claimed on the session bus
// (a lock file and socket without one), broadcast notifications on the bus, the tray icon,
// the hot key (an X11 key grab in an X11 session, else the desktop's global-shortcut service,
// SessionHotKeys), signals through a self-pipe, Qt timers, an event filter on the application
// object, Qt's pointer and screens, and the touchpads read through udev.
class DesktopShellSystem final : public QObject, public ShellSystem
{
    Q_OBJECT

public:
    // `appId` is the program's desktop-file id, under which a desktop's shortcut service
    // binds the hot key; `program` the executable such a desktop starts.
    explicit DesktopShellSystem(const QString &appId, const QString &program, QObject *parent = nullptr);
    ~DesktopShellSystem() override;

    bool claimInstance(
        const QString &identifier, const QList<InstanceRequest> &handOver, RequestHandler handler) override;
    void releaseInstance() override;
    ObserverId observeNotification(const QString &name, Callback observer) override;
    void removeNotificationObserver(ObserverId id) override;
    void showStatusItem(QMenu *menu) override;
    void removeStatusItem() override;
    std::optional<QString> registerHotKey(const QString &shortcut, Callback pressed) override;
    void unregisterHotKey() override;
    void installSignalSource(int signal, Callback handler) override;
    void cancelSignalSource(int signal) override;
    void startPoll(Poll poll, double interval, Callback tick) override;
    void stopPoll(Poll poll) override;
    void installEventMonitor(QObject *monitor) override;
    void removeEventMonitor(QObject *monitor) override;
    QPoint pointerPosition() const override;
    QList<QRect> screenFrames() const override;
    TrackpadPinchMonitor &pinchMonitor() override;

    // The status item is in the desktop's tray.
    bool hasStatusItem() const { return m_trayIcon != nullptr; }

private:
    DistributedNotifications &notifications();
    void hotKeyPressed();

    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<DistributedNotifications> m_notifications;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    QString m_appId;
    QString m_program;
    std::unique_ptr<GlobalHotKey> m_hotKey;
    // Made at the first registration outside X11.
    std::unique_ptr<SessionHotKeys> m_sessionHotKey;
    Callback m_hotKeyPressed;
    std::unique_ptr<SignalPipe> m_signals;
    QHash<int, QTimer *> m_polls;
    std::unique_ptr<TrackpadPinchMonitor> m_pinchMonitor;
};
