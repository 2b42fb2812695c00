#pragma once

#include <QDBusConnection>
#include <QStringList>

// The other running copies of the launcher: the program ("local.vantor.tilvane") and a
// development preview of it ("local.vantor.tilvane.preview"), each owning its identifier on
// the session bus.
namespace OtherLauncherInstances {

// The two identifiers, in the order they are asked.
QStringList identifiers();

// Asks every copy that owns one of the identifiers and is not this connection to hide, with
// the bus's argument-free request, without waiting for it to act. A name nobody owns is
// passed over (no service is started for it). Returns the identifiers asked.
QStringList hide(const QDBusConnection &bus = QDBusConnection::sessionBus());

} // namespace OtherLauncherInstances
