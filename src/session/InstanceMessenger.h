#pragma once

#include "session/InstanceRequest.h"

#include <QDBusConnection>
#include <QString>

// Sends one request to the running copy of the program under an identifier: through the
// session bus when `bus` is connected, otherwise through the local socket in
// `fallbackFolder` (empty: PrivateRuntimeFolder::path()). It does not wait for the other copy
// to act, but when it returns true the request has left this process, so the caller may
// exit at once. Sending to this process's own identifier reaches this process.
namespace InstanceMessenger {

// True when a copy owned the identifier and the request was handed to the bus, or when the
// socket took the datagram; false when no copy listens or the transport failed.
bool send(const QString &identifier, InstanceRequest request,
    const QDBusConnection &bus = QDBusConnection::sessionBus(), const QString &fallbackFolder = {});

} // namespace InstanceMessenger
