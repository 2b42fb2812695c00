#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// Notifications between programs of this user: one broadcast signal on the session bus that
// carries a name and an object text. Every process that observes a name receives every
// post of it, the posting process included. Without a session bus posts are dropped
// silently and observers never hear anything.
class DistributedNotifications : public QObject
{
    Q_OBJECT

public:
    // The names this program posts or observes.
    static QString showName() { return QStringLiteral("local.vantor.tilvane.show"); }
    static QString iconChangedName() { return QStringLiteral("local.vantor.tilvane.icon-changed"); }
    static QString themeChangedName() { return QStringLiteral("AppleInterfaceThemeChangedNotification"); }

    // Where the signal lives on the bus.
    static QString objectPath() { return QStringLiteral("/local/vantor/DistributedNotifications"); }
    static QString interfaceName() { return QStringLiteral("local.vantor.DistributedNotifications"); }
    static QString signalName() { return QStringLiteral("Posted"); }

    enum class Delivery {
        Queued, // leaves with QtDBus's next write; lost when the process exits first
        Flushed, // returns after the bus daemon has taken it: for a process about to exit
    };
    using Observer = std::function<void(const QString &object)>;
    using ObserverId = quint64;

    explicit DistributedNotifications(
        const QDBusConnection &bus = QDBusConnection::sessionBus(), QObject *parent = nullptr);
    ~DistributedNotifications() override;

    // Broadcasts `name` with `object` (empty when there is none).
    void post(const QString &name, const QString &object = {}, Delivery delivery = Delivery::Queued);

    // Calls `observer` with the object of every later post of `name`, on this object's
    // thread, until the returned id is removed or this object ends.
    ObserverId observe(const QString &name, Observer observer);
    void removeObserver(ObserverId id);

private Q_SLOTS:
    void receive(const QString &name, const QString &object);

private:
    struct Registration
    {
        QString name;
        Observer observer;
    };

    QDBusConnection m_bus;
    bool m_listening = false;
    ObserverId m_nextId = 1;
    QHash<ObserverId, Registration> m_observers;
};
