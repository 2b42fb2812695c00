#pragma once

#include "shell/ShellSystem.h"

#include <QHash>
#include <QObject>

#include <memory>

class DistributedNotifications;
class GlobalHotKey;
class QSystemTrayIcon;
class QTimer;
class SignalPipe;
class SingleInstance;

// The shell's hooks in the real desktop session: the identifier claimed on the session bus
// (a lock file and socket without one), broadcast notifications on the bus, the tray icon, an
// X11 key grab for the hot key, signals through a self-pipe, Qt timers, an event filter on
// the application object, Qt's pointer and screens, and the touchpads read through udev.
class DesktopShellSystem final : public QObject, public ShellSystem
{
    Q_OBJECT

public:
    explicit DesktopShellSystem(QObject *parent = nullptr);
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

    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<DistributedNotifications> m_notifications;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    std::unique_ptr<GlobalHotKey> m_hotKey;
    Callback m_hotKeyPressed;
    std::unique_ptr<SignalPipe> m_signals;
    QHash<int, QTimer *> m_polls;
    std::unique_ptr<TrackpadPinchMonitor> m_pinchMonitor;
};
