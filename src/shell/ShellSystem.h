#pragma once

#include "session/InstanceRequest.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QObject;
class TrackpadPinchMonitor;

// Everything the shell installs in the desktop session beyond its own windows: the claim on
// the program's identifier, broadcast notifications, the status item, the global hot key,
// signal sources, repeating polls, the application-wide event monitor, the pointer and the
// touchpads. The program uses DesktopShellSystem; tests use a recording fake, which is how
// the order of the start-up sequence and the clean-up at quit are checked.
class ShellSystem
{
public:
    using Callback = std::function<void()>;
    using RequestHandler = std::function<void(InstanceRequest)>;
    using ObserverId = quint64;

    // The repeating polls of the shell.
    enum class Poll {
        HotCorner, // every 0.15 s outside development preview
        PreviewBuild, // every 0.7 s in development preview
    };

    virtual ~ShellSystem() = default;

    // Makes this process the one running copy under `identifier`, taking the requests of
    // later copies through `handler` from the event loop, and answers true. When another copy
    // already runs, hands `handOver` to it instead (Reopen, or OpenSettings) and
    // answers false: this process then ends without creating anything.
    virtual bool claimInstance(
        const QString &identifier, const QList<InstanceRequest> &handOver, RequestHandler handler)
        = 0;
    // Gives the identifier up; later copies start as the running one.
    virtual void releaseInstance() = 0;

    // Calls `observer` on the main thread at every broadcast of `name` until removed.
    virtual ObserverId observeNotification(const QString &name, Callback observer) = 0;
    virtual void removeNotificationObserver(ObserverId id) = 0;

    // Puts the status item with `menu` (not owned; it must outlive the item) into the
    // desktop's tray when there is one; removes it at quit.
    virtual void showStatusItem(QMenu *menu) = 0;
    virtual void removeStatusItem() = 0;

    // Releases the current hot key and takes the one the `shortcut` preference names;
    // `pressed` runs on the main thread, from the event loop, at every press. Answers the
    // toast to show when the combination cannot be taken.
    virtual std::optional<QString> registerHotKey(const QString &shortcut, Callback pressed) = 0;
    virtual void unregisterHotKey() = 0;

    // Delivers `signal` to `handler` on the main thread, from the event loop, instead of its
    // default action; cancelling gives the signal its default action back.
    virtual void installSignalSource(int signal, Callback handler) = 0;
    virtual void cancelSignalSource(int signal) = 0;

    // Runs `tick` every `interval` seconds on the main thread until stopped.
    virtual void startPoll(Poll poll, double interval, Callback tick) = 0;
    virtual void stopPoll(Poll poll) = 0;

    // Makes `monitor` see every event of the application before it is delivered (an event
    // filter on the application object), until removed.
    virtual void installEventMonitor(QObject *monitor) = 0;
    virtual void removeEventMonitor(QObject *monitor) = 0;

    // The pointer in global coordinates, and every screen's frame in the system's order.
    virtual QPoint pointerPosition() const = 0;
    virtual QList<QRect> screenFrames() const = 0;

    // The one touchpad pinch monitor of the program.
    virtual TrackpadPinchMonitor &pinchMonitor() = 0;
};
