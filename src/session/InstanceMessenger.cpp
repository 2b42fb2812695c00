#include "session/InstanceMessenger.h"

#include "platform/FileDescriptor.h"
#include "session/InstanceBusObject.h"
#include "session/InstanceSocketServer.h"
#include "session/PrivateRuntimeFolder.h"

#include <QDBusMessage>
#include <QFile>

#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

namespace InstanceMessenger {
namespace {

constexpr int kRoundTripTimeoutMs = 5000;

bool sendOnBus(const QString &identifier, InstanceRequest request, const QDBusConnection &bus)
{
    QDBusMessage call = QDBusMessage::createMethodCall(identifier, InstanceBusObject::objectPath(),
        InstanceBusObject::interfaceName(), InstanceRequests::toString(request));
    // A name nobody owns must not start some activatable service of that name.
    call.setAutoStartService(false);
    if (!bus.send(call))
        return false;
    // The question to the daemon doubles as the flush QtDBus lacks: its answer comes after the
    // daemon has routed the call above, and says whether anyone was there to receive it.
    const QDBusMessage hasOwner = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                      QStringLiteral("/org/freedesktop/DBus"),
                                      QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
        << identifier;
    const QDBusMessage reply = bus.call(hasOwner, QDBus::Block, kRoundTripTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool sendOnSocket(const QString &identifier, InstanceRequest request, const QString &folder)
{
    const QByteArray path = QFile::encodeName(InstanceSocketServer::socketPath(folder, identifier));
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (folder.isEmpty() || path.isEmpty())
        return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const FileDescriptor fd(::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    const QByteArray name = InstanceRequests::toString(request).toLatin1();
    // Never wait on a copy that stopped reading: a full queue fails the send instead.
    return fd.valid()
        && ::sendto(fd.get(), name.constData(), size_t(name.size()), MSG_DONTWAIT | MSG_NOSIGNAL,
               reinterpret_cast<const sockaddr *>(&address), sizeof address)
        == name.size();
}

} // namespace

bool send(const QString &identifier, InstanceRequest request, const QDBusConnection &bus,
    const QString &fallbackFolder)
{
    if (bus.isConnected())
        return sendOnBus(identifier, request, bus);
    return sendOnSocket(
        identifier, request, fallbackFolder.isEmpty() ? PrivateRuntimeFolder::path() : fallbackFolder);
}

} // namespace InstanceMessenger
