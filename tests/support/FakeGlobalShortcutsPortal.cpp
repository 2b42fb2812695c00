/*
 * Plays the portal's side of the global shortcuts over D-Bus. Calls come into handleMessage on the
 * object's own thread, which records and answers them; sessions and bindings get a reply with a
 * request path first and their result in a Response signal after it. The record and the held calls
 * are also read from the test's thread, so one mutex guards them. activate and answerHeld hand
 * their work to the portal's thread and wait for it, which keeps signals and answers in order.
 */
#include "support/FakeGlobalShortcutsPortal.h"

#include "session/PortalGlobalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The caller's unique name as the portal puts it into object paths.
QString senderElement(const QDBusMessage &message)
{
    // Elements of an object path may hold only letters, digits and underscores, so the unique name
    // :1.42 becomes 1_42.
    QString sender = message.service();
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    return sender.replace(u'.', u'_');
}

QVariantMap optionsOf(const QDBusMessage &message)
{
    // The options come last in the calls read here, as a QDBusArgument still to be decoded when
    // they come off the bus. Without arguments the index is -1, value() gives an invalid variant
    // and the result is an empty map.
    const QVariant last = message.arguments().value(message.arguments().size() - 1);
    return last.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(last.value<QDBusArgument>())
                                            : last.toMap();
}

} // namespace

FakeGlobalShortcutsPortal::FakeGlobalShortcutsPortal(
    QDBusConnection bus, const QString &service, Behaviour behaviour)
    : m_bus(std::move(bus))
    , m_service(service)
    , m_behaviour(behaviour)
{
    // QtDBus must know both types before a binding is answered, as the bound shortcuts travel
    // inside a variant.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
    m_thread.start();
    moveToThread(&m_thread);
    // Registered after the move, so that calls are delivered on the portal's thread. SubPath is
    // needed because Close is sent to a session's own path, below objectPath(). The name is taken
    // only once the object is there to answer.
    m_exported = m_bus.registerVirtualObject(objectPath(), this, QDBusConnection::SubPath)
        && m_bus.registerService(m_service);
}

FakeGlobalShortcutsPortal::~FakeGlobalShortcutsPortal()
{
    m_bus.unregisterService(m_service);
    m_bus.unregisterObject(objectPath(), QDBusConnection::UnregisterTree);
    // The thread must have ended before the members it works on, and the QThread itself, are
    // destroyed.
    m_thread.quit();
    m_thread.wait();
}

FakeGlobalShortcutsPortal::Record FakeGlobalShortcutsPortal::record() const
{
    const QMutexLocker lock(&m_mutex);
    return m_record;
}

// Must be called from another thread than the portal's, where the blocking call would deadlock.
// The session is sent as given, whether or not it is open.
void FakeGlobalShortcutsPortal::activate(const QString &session, const QString &shortcut)
{
    QDBusMessage signal
        = QDBusMessage::createSignal(objectPath(), kShortcutsInterface, QStringLiteral("Activated"));
    signal << QVariant::fromValue(QDBusObjectPath(session)) << shortcut << qulonglong(0) << QVariantMap();
    // Sent from the portal's own thread, after every answer it sent before.
    QMetaObject::invokeMethod(
        this, [this, signal] { m_bus.send(signal); }, Qt::BlockingQueuedConnection);
}

QString FakeGlobalShortcutsPortal::introspect(const QString &) const
{
    return QString();
}

int FakeGlobalShortcutsPortal::heldCalls() const
{
    const QMutexLocker lock(&m_mutex);
    return int(m_held.size());
}

void FakeGlobalShortcutsPortal::answerHeld()
{
    // On the portal's own thread, in the order the calls came.
    QMetaObject::invokeMethod(
        this,
        [this] {
            QList<std::pair<QDBusMessage, QDBusConnection>> held;
            {
                // The flag is cleared before the replay, or handleMessage would hold the calls
                // again. The lock ends with this block because handleMessage takes the same
                // non-recursive mutex. Calls that arrive meanwhile wait in this thread's event
                // queue, behind the held ones.
                const QMutexLocker lock(&m_mutex);
                m_behaviour.holdsAnswers = false;
                held = std::exchange(m_held, {});
            }
            for (const auto &[message, connection] : std::as_const(held))
                handleMessage(message, connection);
        },
        Qt::BlockingQueuedConnection);
}

bool FakeGlobalShortcutsPortal::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QMutexLocker lock(&m_mutex);
    // A held call enters the record only when it is replayed. Returning true keeps QtDBus from
    // sending an error reply of its own.
    if (m_behaviour.holdsAnswers) {
        m_held.append({message, connection});
        return true;
    }
    Record &record = m_record;
    const QString interface = message.interface();
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    if (interface == u"org.freedesktop.DBus.Properties" && member == u"Get"
        && arguments.value(0).toString() == kShortcutsInterface && message.path() == objectPath()) {
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
        return true;
    }
    // Without a registry the call falls through to the UnknownMethod error at the end. The caller
    // is remembered by its unique name, which BindShortcuts looks up.
    if (interface == u"org.freedesktop.host.portal.Registry" && member == u"Register"
        && m_behaviour.hasRegistry) {
        record.calls.append(member);
        record.registeredAppId = arguments.value(0).toString();
        m_registeredCallers.append(message.service());
        connection.send(message.createReply());
        return true;
    }
    if (interface == u"org.freedesktop.portal.Session" && member == u"Close") {
        record.calls.append(member);
        record.closedSessions.append(message.path());
        record.openSessions.removeAll(message.path());
        connection.send(message.createReply());
        return true;
    }
    if (interface == kShortcutsInterface && member == u"CreateSession") {
        record.calls.append(member);
        // Caller :1.42 with the token t1 gets a session path ending in /session/1_42/t1.
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/")
            + senderElement(message) + u'/'
            + optionsOf(message).value(QStringLiteral("session_handle_token")).toString();
        record.openSessions.append(session);
        respond(message, connection, QVariantMap {{QStringLiteral("session_handle"), session}});
        return true;
    }
    if (interface == kShortcutsInterface && member == u"BindShortcuts") {
        record.calls.append(member);
        const QString session = arguments.value(0).value<QDBusObjectPath>().path();
        QList<PortalShortcut> shortcuts;
        arguments.value(1).value<QDBusArgument>() >> shortcuts;
        QList<PortalShortcut> bound;
        for (const PortalShortcut &shortcut : std::as_const(shortcuts)) {
            record.bindings.append({session, shortcut.id, shortcut.properties});
            bound.append({shortcut.id,
                {{QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description"))},
                    {QStringLiteral("trigger_description"),
                        shortcut.properties.value(QStringLiteral("preferred_trigger"))}}});
        }
        // Only the answer is emptied: the bindings asked for stay in the record, so a test can
        // tell a request never made from one answered with nothing.
        if (!m_behaviour.answersWithShortcuts
            || (m_behaviour.hasRegistry && !m_registeredCallers.contains(message.service())))
            bound.clear();
        // A response other than 0 wins over answersBindings: with 1 and false, the Response is
        // still sent, with code 1 and no results.
        if (m_behaviour.bindingResponse != 0)
            respond(message, connection, QVariantMap(), m_behaviour.bindingResponse);
        else if (m_behaviour.answersBindings)
            respond(
                message, connection, QVariantMap {{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
        else
            respond(message, connection, std::nullopt);
        return true;
    }
    connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
        QStringLiteral("not offered by this portal")));
    return true;
}

void FakeGlobalShortcutsPortal::respond(const QDBusMessage &call, const QDBusConnection &connection,
    const std::optional<QVariantMap> &results, uint response)
{
    const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/") + senderElement(call)
        + u'/' + optionsOf(call).value(QStringLiteral("handle_token")).toString();
    // The reply with the request's path goes out before the Response. Without results it is all
    // the caller gets, and the request stays open.
    connection.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    if (!results)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    signal << response << *results;
    connection.send(signal);
}
