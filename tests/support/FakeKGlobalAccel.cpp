/*
 * Answers KGlobalAccel calls on a thread of its own and keeps each call's method and arguments for
 * the test to read. Only the list of calls changes after construction, so the mutex guards just
 * that, and the answers are worked out from the message and a fixed flag.
 */
#include "support/FakeKGlobalAccel.h"

#include "session/KGlobalAccelShortcut.h"

#include <QDBusArgument>
#include <QDBusMessage>

FakeKGlobalAccel::FakeKGlobalAccel(QDBusConnection bus, bool takesCombinations)
    : m_bus(std::move(bus))
    , m_takesCombinations(takesCombinations)
{
    m_thread.start();
    moveToThread(&m_thread);
    // Registered after the move to the thread, so that calls are delivered there; the name is
    // taken only if the object could be registered.
    m_exported = m_bus.registerVirtualObject(KGlobalAccelShortcut::objectPath(), this)
        && m_bus.registerService(KGlobalAccelShortcut::serviceName());
}

FakeKGlobalAccel::~FakeKGlobalAccel()
{
    m_bus.unregisterService(KGlobalAccelShortcut::serviceName());
    m_bus.unregisterObject(KGlobalAccelShortcut::objectPath());
    m_thread.quit();
    m_thread.wait();
}

QList<FakeKGlobalAccel::Call> FakeKGlobalAccel::calls() const
{
    const QMutexLocker lock(&m_mutex);
    return m_calls;
}

void FakeKGlobalAccel::press(const QString &component, const QString &action)
{
    // The signal carries the component's own path, not the path of the exported object; sending a
    // signal needs no object there.
    QDBusMessage signal = QDBusMessage::createSignal(KGlobalAccelShortcut::componentPath(component),
        QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("globalShortcutPressed"));
    signal << component << action << qlonglong(0);
    m_bus.send(signal);
}

bool FakeKGlobalAccel::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    {
        const QMutexLocker lock(&m_mutex);
        m_calls.append({message.member(), message.arguments()});
    }
    // The reply repeats the keys from the second argument, as if all were granted; an empty list
    // means the action got none.
    if (message.member() == u"setShortcut") {
        // The keys the action holds now.
        const QList<int> keys
            = m_takesCombinations ? qdbus_cast<QList<int>>(message.arguments().value(1)) : QList<int>();
        connection.send(message.createReply(QVariant::fromValue(keys)));
    } else if (message.member() == u"unregister") {
        connection.send(message.createReply(true));
    } else {
        connection.send(message.createReply());
    }
    return true;
}
