/*
 * Carries named posts as D-Bus signals and hands incoming ones to the observers registered in this
 * process. One subscription, made by the first observe() that finds a bus, covers all names;
 * receive() then picks the observers whose name matches. Observers are keyed by rising ids, which
 * serve both for removal and for the calling order.
 */
#include "session/DistributedNotifications.h"

#include "session/BusFlush.h"

#include <QDBusMessage>
#include <QPointer>

#include <algorithm>

DistributedNotifications::DistributedNotifications(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_bus(bus)
{ }

DistributedNotifications::~DistributedNotifications()
{
    if (m_listening)
        m_bus.disconnect(
            QString(), objectPath(), interfaceName(), signalName(), this, SLOT(receive(QString, QString)));
}

void DistributedNotifications::post(const QString &name, const QString &object, Delivery delivery)
{
    if (!m_bus.isConnected())
        return;
    QDBusMessage message = QDBusMessage::createSignal(objectPath(), interfaceName(), signalName());
    message << name << object;
    if (m_bus.send(message) && delivery == Delivery::Flushed)
        BusFlush::flush(m_bus);
}

DistributedNotifications::ObserverId DistributedNotifications::observe(const QString &name, Observer observer)
{
    // Posts from any sender count: the theme and show notifications come from other programs.
    if (!m_listening && m_bus.isConnected())
        m_listening = m_bus.connect(
            QString(), objectPath(), interfaceName(), signalName(), this, SLOT(receive(QString, QString)));
    // The observer is registered even when the subscription failed; m_listening then stays false
    // and the next observe() tries again.
    const ObserverId id = m_nextId++;
    m_observers.insert(id, {name, std::move(observer)});
    return id;
}

void DistributedNotifications::removeObserver(ObserverId id)
{
    m_observers.remove(id);
}

void DistributedNotifications::receive(const QString &name, const QString &object)
{
    // An observer may remove observers or end this object: call a snapshot, checking that
    // each one is still registered when its turn comes.
    QList<ObserverId> ids;
    for (auto it = m_observers.cbegin(); it != m_observers.cend(); ++it) {
        if (it.value().name == name)
            ids.append(it.key());
    }
    // A QHash has no useful order. Ids rise with each registration, so sorting them calls the
    // oldest observer first.
    std::sort(ids.begin(), ids.end());
    const QPointer<DistributedNotifications> alive(this);
    for (const ObserverId id : ids) {
        if (!alive)
            return;
        const auto it = m_observers.constFind(id);
        if (it == m_observers.cend())
            continue;
        // Copied because an observer that removes itself would otherwise destroy the function
        // while it runs.
        const Observer observer = it.value().observer;
        observer(object);
    }
}
