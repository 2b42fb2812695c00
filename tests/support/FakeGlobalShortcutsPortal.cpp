#include "support/FakeGlobalShortcutsPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

// The caller's unique name as the portal puts it into object paths.
QString senderElement(const QDBusMessage &message)
{
    QString sender = message.service();
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    return sender.replace(u'.', u'_');
}

QVariantMap optionsOf(const QDBusMessage &message)
{
    const QVariant last = message.arguments().value(message.arguments().size() - 1);
    return last.canConvert<QDBusArgument>() ? qdbus_cast<QVariantMap>(last.value<QDBusArgument>())
                                            : last.toMap();
}

} // namespace

FakeGlobalShortcutsPortal::FakeGlobalShortcutsPortal(QDBusConnection bus, const QString &service)
    : m_bus(std::move(bus))
    , m_service(service)
{
    m_thread.start();
    moveToThread(&m_thread);
    m_exported = m_bus.registerVirtualObject(objectPath(), this, QDBusConnection::SubPath)
        && m_bus.registerService(m_service);
}

FakeGlobalShortcutsPortal::~FakeGlobalShortcutsPortal()
{
    m_bus.unregisterService(m_service);
    m_bus.unregisterObject(objectPath(), QDBusConnection::UnregisterTree);
    m_thread.quit();
    m_thread.wait();
}

FakeGlobalShortcutsPortal::Record FakeGlobalShortcutsPortal::record() const
{
    const QMutexLocker lock(&m_mutex);
    return m_record;
}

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

bool FakeGlobalShortcutsPortal::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    const QMutexLocker lock(&m_mutex);
    Record &record = m_record;
    const QString interface = message.interface();
    const QString member = message.member();
    const QList<QVariant> arguments = message.arguments();
    if (interface == u"org.freedesktop.DBus.Properties" && member == u"Get"
        && arguments.value(0).toString() == kShortcutsInterface && message.path() == objectPath()) {
        connection.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
        return true;
    }
    if (interface == u"org.freedesktop.host.portal.Registry" && member == u"Register") {
        record.calls.append(member);
        record.registeredAppId = arguments.value(0).toString();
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
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/")
            + senderElement(message) + u'/'
            + optionsOf(message).value(QStringLiteral("session_handle_token")).toString();
        record.openSessions.append(session);
        respond(message, connection, {{QStringLiteral("session_handle"), session}});
        return true;
    }
    if (interface == kShortcutsInterface && member == u"BindShortcuts") {
        record.calls.append(member);
        const QString session = arguments.value(0).value<QDBusObjectPath>().path();
        const QDBusArgument shortcuts = arguments.value(1).value<QDBusArgument>();
        shortcuts.beginArray();
        while (!shortcuts.atEnd()) {
            Binding binding {session, {}, {}};
            shortcuts.beginStructure();
            shortcuts >> binding.id >> binding.properties;
            shortcuts.endStructure();
            record.bindings.append(binding);
        }
        shortcuts.endArray();
        respond(message, connection, {});
        return true;
    }
    connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
        QStringLiteral("not offered by this portal")));
    return true;
}

void FakeGlobalShortcutsPortal::respond(
    const QDBusMessage &call, const QDBusConnection &connection, const QVariantMap &results)
{
    const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/") + senderElement(call)
        + u'/' + optionsOf(call).value(QStringLiteral("handle_token")).toString();
    connection.send(call.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusMessage response = QDBusMessage::createSignal(
        request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
    response << uint(0) << results;
    connection.send(response);
}
