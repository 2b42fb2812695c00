#pragma once

#include <QDBusConnection>

// QtDBus writes outgoing messages from its own thread and has no flush: a process that
// sends and then exits may end before its messages left. One blocking round trip to the bus
// daemon on the same connection returns only after the daemon has read everything sent
// before it, so the messages are then on their way to their recipients.
namespace BusFlush {

// Makes that round trip; false when the bus did not answer within a few seconds or there
// is no bus.
bool flush(const QDBusConnection &bus);

} // namespace BusFlush
