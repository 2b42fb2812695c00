/*
 * Looks up who owns each launcher name on the bus and sends every owner but this connection a
 * request to hide, collecting the names whose request went out.
 */
#include "settings/OtherLauncherInstances.h"

#include "session/InstanceBusObject.h"
#include "session/InstanceRequest.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace OtherLauncherInstances {

QStringList identifiers()
{
    return {QStringLiteral("local.vantor.tilvane"), QStringLiteral("local.vantor.tilvane.preview")};
}

QStringList hide(const QDBusConnection &bus)
{
    QStringList asked;
    // Without a bus there are no owners to look up, so the result is empty.
    if (!bus.isConnected() || !bus.interface())
        return asked;
    for (const QString &identifier : identifiers()) {
        const QDBusReply<QString> owner = bus.interface()->serviceOwner(identifier);
        // This process's own name is never asked: its own copy is the one being shown.
        if (!owner.isValid() || owner.value() == bus.baseService())
            continue;
        QDBusMessage call = QDBusMessage::createMethodCall(identifier, InstanceBusObject::objectPath(),
            InstanceBusObject::interfaceName(),
            InstanceRequests::toString(InstanceRequest::HideForOtherInstance));
        // The owner may quit after the lookup; the call must not start a copy just to hide it.
        call.setAutoStartService(false);
        // True means only that the message was queued, not that the copy has hidden.
        if (bus.send(call))
            asked.append(identifier);
    }
    return asked;
}

} // namespace OtherLauncherInstances
