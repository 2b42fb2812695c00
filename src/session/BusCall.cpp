/*
 * Wraps QtDBus's asynchronous calls so that a reply arrives as a callback, and builds method calls
 * that leave a stopped service stopped.
 */
#include "session/BusCall.h"

#include <QDBusPendingCallWatcher>
#include <QObject>

#include <utility>

namespace BusCall {

void send(const QDBusConnection &bus, const QDBusMessage &call, int timeoutMs, QObject *context,
    std::function<void(const QDBusMessage &reply)> answer)
{
    // As a child of `context` the watcher is destroyed with it, so a late reply has nothing left
    // to call.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, timeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
        [answer = std::move(answer)](QDBusPendingCallWatcher *finished) {
            finished->deleteLater();
            answer(finished->reply());
        });
}

QDBusMessage toRunningService(
    const QString &service, const QString &path, const QString &interface, const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, method);
    call.setAutoStartService(false);
    return call;
}

} // namespace BusCall
