#pragma once

#include "platform/FileDescriptor.h"
#include "session/InstanceRequest.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

// The single-instance channel when there is no session bus: a local datagram socket in the
// user's private runtime folder. Every datagram is one request name ("Show", ...); a
// datagram that is not exactly a request name, or that another user sent, is dropped.
// Requests reach the sink on this object's thread, in the order they were sent.
class InstanceSocketServer : public QObject
{
    Q_OBJECT

public:
    using Sink = std::function<void(InstanceRequest)>;

    // The socket of `identifier` in `folder`; empty when the path would not fit a socket
    // address.
    static QString socketPath(const QString &folder, const QString &identifier);

    explicit InstanceSocketServer(Sink sink, QObject *parent = nullptr);
    // Removes the socket file.
    ~InstanceSocketServer() override;

    // Binds the socket at `path`, replacing a socket left there by a copy that ended
    // without removing it; the caller must hold the instance lock. False when it cannot.
    bool listen(const QString &path);

private:
    void receiveAll();

    Sink m_sink;
    FileDescriptor m_fd;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
