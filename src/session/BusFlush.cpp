/*
 * Sends a standard Ping to the bus daemon and blocks until it answers.
 */
#include "session/BusFlush.h"

#include <QDBusMessage>

namespace BusFlush {
namespace {

constexpr int kRoundTripTimeoutMs = 5000;

} // namespace

bool flush(const QDBusConnection &bus)
{
    if (!bus.isConnected())
        return false;
    const QDBusMessage ping = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.Peer"),
        QStringLiteral("Ping"));
    // Errors, a timeout among them, come back as a message of another type and so count as false.
    return bus.call(ping, QDBus::Block, kRoundTripTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace BusFlush
