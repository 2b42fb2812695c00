#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

#include <functional>

class QObject;

// Calls over the bus that the GUI thread never waits for.
namespace BusCall {

// Sends `call` on `bus` and hands its reply to `answer` on the thread of `context`, unless
// `context` is gone by then. A call that failed, went unanswered for `timeoutMs` or whose
// callee left the bus without answering gets an error message.
void send(const QDBusConnection &bus, const QDBusMessage &call, int timeoutMs, QObject *context,
    std::function<void(const QDBusMessage &reply)> answer);

// A call of `method` on `service`'s `path` and `interface` that does not start the service
// when none runs, where the bus could start one.
QDBusMessage toRunningService(
    const QString &service, const QString &path, const QString &interface, const QString &method);

} // namespace BusCall
