#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

// A desktop portal's GlobalShortcuts interface (and the host registry beside it) on a test
// bus: it opens sessions, takes bindings and answers every request at once with success, and
// records what it was asked. Everything else sent to it is answered with an error, as by a
// portal without that interface. It answers on a thread of its own, so that the program may
// wait for it on the test's thread, as it waits for a real portal. A test exports it on a
// connection of its own, which owns the portal's name there:
//
//     FakeGlobalShortcutsPortal portal(bus, name);
//     ASSERT_TRUE(portal.isExported());
class FakeGlobalShortcutsPortal : public QDBusVirtualObject
{
    Q_OBJECT

public:
    static QString objectPath() { return QStringLiteral("/org/freedesktop/portal/desktop"); }

    struct Binding
    {
        QString session;
        QString id;
        QVariantMap properties;
    };

    // Exports the portal at objectPath() on `bus` and takes the name `service` there.
    FakeGlobalShortcutsPortal(QDBusConnection bus, const QString &service);
    ~FakeGlobalShortcutsPortal() override;

    bool isExported() const { return m_exported; }

    // What the portal has been asked.
    struct Record
    {
        // The methods, in order: "Register", "CreateSession", "BindShortcuts", "Close".
        QStringList calls;
        // The app id the registry was given last; empty before.
        QString registeredAppId;
        // Every binding, in order.
        QList<Binding> bindings;
        // The sessions opened and not closed, and those closed.
        QStringList openSessions;
        QStringList closedSessions;
    };
    Record record() const;

    // The portal's Activated signal for `shortcut` of `session`, sent on the portal's bus.
    void activate(const QString &session, const QString &shortcut);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    // Answers `call` with a request handle and sends the request's Response with `results`.
    void respond(const QDBusMessage &call, const QDBusConnection &connection, const QVariantMap &results);

    QDBusConnection m_bus;
    QString m_service;
    bool m_exported = false;
    mutable QMutex m_mutex;
    Record m_record;
    QThread m_thread;
};
