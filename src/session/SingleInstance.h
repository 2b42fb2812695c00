#pragma once

#include "session/InstanceRequest.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class InstanceBusObject;
class InstanceLock;
class InstanceSocketServer;

// Makes this process the one running copy of the program under its bundle identifier, or
// finds the copy that already runs and hands over to it.
//
// On the session bus the copy owns the identifier as a well-known name, requested without
// queueing, and exports InstanceBusObject there. Without a session bus it holds a lock file
// and listens on a local socket in a private folder (InstanceLock, InstanceSocketServer),
// which carry the same argument-free requests.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        Primary, // this process is the running copy (or no guard could be set up)
        AlreadyRunning, // another copy owns the identifier: hand over and exit
    };
    using Handler = std::function<void(InstanceRequest)>;

    // `identifier`: the bundle identifier, which must be a valid bus name.
    // `fallbackFolder`: where the lock file and socket go without a bus; empty means
    // PrivateRuntimeFolder::path(), looked up only when needed.
    explicit SingleInstance(const QString &identifier,
        const QDBusConnection &bus = QDBusConnection::sessionBus(), const QString &fallbackFolder = {},
        QObject *parent = nullptr);
    // Gives up the name, or removes the socket and drops the lock.
    ~SingleInstance() override;

    // Call once. When this process becomes the running copy it starts taking requests at
    // once; they go to the handler from the event loop. An identifier that is not a valid bus
    // name, a bus that refuses the name and a fallback that cannot be set up all answer
    // Primary without a guard (logged), so that the program still starts.
    Claim claim();

    // Receives every request of other copies, on this object's thread; without a handler
    // requests are dropped. Install it before the event loop runs.
    void setHandler(Handler handler);

    // After Claim::AlreadyRunning: asks the running copy to show its launcher and to come to
    // the front (Show, then Activate), without waiting for it to act. True when both requests
    // left this process, which may then exit at once.
    bool handOver();

    QString identifier() const { return m_identifier; }

private:
    void deliver(InstanceRequest request);
    Claim claimOnBus();
    Claim claimWithLockFile();
    QString fallbackFolder();

    QString m_identifier;
    QDBusConnection m_bus;
    QString m_fallbackFolder;
    Handler m_handler;
    bool m_ownsName = false;
    std::unique_ptr<InstanceBusObject> m_busObject;
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<InstanceSocketServer> m_socket;
};
