#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <QVariant>

// KDE's global-shortcut service on a test bus: it records the calls it gets and answers them
// as the service does, on a thread of its own. A test exports it on a connection of its own,
// which owns the service's name there:
//
//     FakeKGlobalAccel service(bus);
//     ASSERT_TRUE(service.isExported());
class FakeKGlobalAccel : public QDBusVirtualObject
{
    Q_OBJECT

public:
    struct Call
    {
        QString method;
        QList<QVariant> arguments;
    };

    // `takesCombinations` false answers every setShortcut with no keys, as the service does
    // when another action holds the combination.
    explicit FakeKGlobalAccel(QDBusConnection bus, bool takesCombinations = true);
    ~FakeKGlobalAccel() override;

    bool isExported() const { return m_exported; }
    QList<Call> calls() const;

    // The component's globalShortcutPressed signal for `action` of `component`, sent by the
    // service.
    void press(const QString &component, const QString &action);

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QDBusConnection m_bus;
    bool m_takesCombinations;
    bool m_exported = false;
    mutable QMutex m_mutex;
    QList<Call> m_calls;
    QThread m_thread;
};
