#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantMap>

#include <optional>
#include <utility>

// A desktop portal's GlobalShortcuts interface (and the host registry beside it) on a test
// bus: it opens sessions, takes bindings and answers every request with success and the
// shortcuts bound, and records what it was asked. Everything else sent to it is answered with
// an error, as by a portal without that interface. Its behaviour can be that of the portals
// that fail the program (see Behaviour). It answers on a thread of its own, so that the
// program may wait for it on the test's thread, as it could wait for a real portal. A test
// exports it on a connection of its own, which owns the portal's name there:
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

    struct Behaviour
    {
        // The host registry that takes a program's id (xdg-desktop-portal 1.18 and later).
        // A caller that has not told this portal its id binds under an empty one, which is
        // answered with no shortcuts, as by KDE's backend.
        bool hasRegistry = true;
        // Answers a binding with the shortcuts bound; KDE's portal, given an empty app id,
        // answers success with none.
        bool answersWithShortcuts = true;
        // Takes a binding but never sends its request's answer, as a hung backend or a
        // question to the user that nobody answers.
        bool answersBindings = true;
        // The response a binding gets: 0 success, 1 the user cancelled what the desktop asked.
        uint bindingResponse = 0;
        // Keeps every answer until answerHeld(), as a portal still starting at login.
        bool holdsAnswers = false;
    };

    // Exports the portal at objectPath() on `bus` and takes the name `service` there.
    FakeGlobalShortcutsPortal(QDBusConnection bus, const QString &service, Behaviour behaviour);
    FakeGlobalShortcutsPortal(QDBusConnection bus, const QString &service)
        : FakeGlobalShortcutsPortal(std::move(bus), service, Behaviour())
    { }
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

    // The calls held so far (Behaviour::holdsAnswers).
    int heldCalls() const;
    // Answers the calls held, and every call from now on at once.
    void answerHeld();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    // Answers `call` with a request handle and sends the request's Response, `response` with
    // `results` (none when nullopt).
    void respond(const QDBusMessage &call, const QDBusConnection &connection,
        const std::optional<QVariantMap> &results, uint response = 0);

    QDBusConnection m_bus;
    QString m_service;
    Behaviour m_behaviour;
    QList<std::pair<QDBusMessage, QDBusConnection>> m_held;
    bool m_exported = false;
    mutable QMutex m_mutex;
    Record m_record;
    // The callers that told the registry their id.
    QStringList m_registeredCallers;
    QThread m_thread;
};
