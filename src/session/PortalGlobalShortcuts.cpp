#include "session/PortalGlobalShortcuts.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QPointer>

#include <utility>

namespace {

Q_LOGGING_CATEGORY(portalShortcutsLog, "tilvane.hotkey.portal")

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Where the portal puts the request object of a call that carries `token`: the caller's
// unique name without its colon, dots made underscores.
QString requestPath(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService();
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + u'/' + token;
}

// Receives the Response signal of one portal request, once.
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(uint, const QVariantMap &)>;

    PortalRequest(QDBusConnection bus, QString service, Handler handler, QObject *parent)
        : QObject(parent)
        , m_bus(std::move(bus))
        , m_service(std::move(service))
        , m_handler(std::move(handler))
    { }

    bool listen(const QString &path)
    {
        if (m_paths.contains(path))
            return true;
        m_paths.append(path);
        return m_bus.connect(m_service, path, kRequestInterface, QStringLiteral("Response"), this,
            SLOT(respond(uint, QVariantMap)));
    }

    void finish()
    {
        for (const QString &path : std::as_const(m_paths))
            m_bus.disconnect(m_service, path, kRequestInterface, QStringLiteral("Response"), this,
                SLOT(respond(uint, QVariantMap)));
        deleteLater();
    }

public Q_SLOTS:
    void respond(uint response, const QVariantMap &results)
    {
        if (m_done)
            return;
        m_done = true;
        m_handler(response, results);
        finish();
    }

private:
    QDBusConnection m_bus;
    QString m_service;
    Handler m_handler;
    QStringList m_paths;
    bool m_done = false;
};

} // namespace

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

bool PortalGlobalShortcuts::isOffered(const QDBusConnection &bus, const QString &service, int timeoutMs)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        service, objectPath(), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << interfaceName() << QStringLiteral("version");
    return bus.call(get, QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
}

PortalGlobalShortcuts::PortalGlobalShortcuts(
    const QString &appId, const QDBusConnection &bus, const QString &service, QObject *parent)
    : HotKeyService(parent)
    , m_appId(appId)
    , m_bus(bus)
    , m_service(service)
{
    registerTypes();
    // Taken as the whole message: QtDBus connects no slot whose parameters hold an object path.
    m_bus.connect(m_service, objectPath(), interfaceName(), QStringLiteral("Activated"), this,
        SLOT(handleActivated(QDBusMessage)));
}

PortalGlobalShortcuts::~PortalGlobalShortcuts()
{
    closeSession();
}

void PortalGlobalShortcuts::bind(const std::optional<HotKeyCombination> &combination)
{
    m_wanted = combination;
    closeSession();
    if (m_wanted)
        openSession();
}

void PortalGlobalShortcuts::registerApplication()
{
    if (m_registered)
        return;
    m_registered = true;
    // Sent before every other call, which the bus delivers in order. A portal without the
    // registry (older ones, or a sandboxed copy, whose id the portal knows) answers with an
    // error that changes nothing.
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_service, objectPath(), registryInterfaceName(), QStringLiteral("Register"));
    call << m_appId << QVariantMap();
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [](QDBusPendingCallWatcher *finished) {
        if (finished->isError())
            qCDebug(portalShortcutsLog)
                << "the portal's registry did not take the app id:" << finished->error().message();
        finished->deleteLater();
    });
}

void PortalGlobalShortcuts::openSession()
{
    registerApplication();
    const QString sessionToken = QStringLiteral("tilvane_session_%1").arg(++m_nextToken);
    QVariantMap options {{QStringLiteral("session_handle_token"), sessionToken}};
    request(QStringLiteral("CreateSession"), {options}, [this](uint response, const QVariantMap &results) {
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // Its type is a string; some portals send an object path.
        const QString session = handle.userType() == qMetaTypeId<QDBusObjectPath>()
            ? handle.value<QDBusObjectPath>().path()
            : handle.toString();
        if (response != 0 || session.isEmpty()) {
            qCWarning(portalShortcutsLog) << "the portal opened no shortcut session, response" << response;
            return;
        }
        m_session = session;
        bindShortcuts();
    });
}

void PortalGlobalShortcuts::bindShortcuts()
{
    if (!m_wanted || m_session.isEmpty())
        return;
    const PortalShortcut shortcut {shortcutId(),
        {{QStringLiteral("description"), description()},
            {QStringLiteral("preferred_trigger"), m_wanted->portalTrigger()}}};
    request(QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)),
            QVariant::fromValue(QList<PortalShortcut> {shortcut}), QString(), QVariantMap()},
        [this](uint response, const QVariantMap &results) {
            m_bound.clear();
            if (response == 0) {
                const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
                if (shortcuts.canConvert<QDBusArgument>())
                    shortcuts.value<QDBusArgument>() >> m_bound;
            } else {
                qCWarning(portalShortcutsLog) << "the portal bound no shortcut, response" << response;
            }
            Q_EMIT bindingAnswered();
        });
}

void PortalGlobalShortcuts::closeSession()
{
    // Answers still on their way belong to the session closed here.
    ++m_generation;
    m_bound.clear();
    if (m_session.isEmpty())
        return;
    QDBusMessage close
        = QDBusMessage::createMethodCall(m_service, m_session, kSessionInterface, QStringLiteral("Close"));
    m_bus.call(close, QDBus::NoBlock);
    m_session.clear();
}

void PortalGlobalShortcuts::request(const QString &method, QList<QVariant> arguments, ResponseHandler handler)
{
    const QString token = QStringLiteral("tilvane_%1").arg(++m_nextToken);
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);

    const int generation = m_generation;
    QPointer<PortalGlobalShortcuts> self(this);
    auto *pending = new PortalRequest(
        m_bus, m_service,
        [self, generation, handler = std::move(handler)](uint response, const QVariantMap &results) {
            if (self && self->m_generation == generation)
                handler(response, results);
        },
        this);
    // Listening before the call: the answer may come before the call's own reply.
    pending->listen(requestPath(m_bus, token));

    QDBusMessage call = QDBusMessage::createMethodCall(m_service, objectPath(), interfaceName(), method);
    call.setArguments(arguments);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
        [pending = QPointer<PortalRequest>(pending), method](QDBusPendingCallWatcher *finished) {
            const QDBusPendingReply<QDBusObjectPath> reply = *finished;
            finished->deleteLater();
            if (!pending)
                return;
            if (reply.isError()) {
                qCWarning(portalShortcutsLog) << "the portal refused" << method << reply.error().message();
                pending->finish();
                return;
            }
            // Portals older than the handle tokens put the request elsewhere.
            pending->listen(reply.value().path());
        });
}

void PortalGlobalShortcuts::handleActivated(const QDBusMessage &signal)
{
    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> arguments = signal.arguments();
    if (arguments.size() < 2 || m_session.isEmpty())
        return;
    const QString session = arguments.at(0).value<QDBusObjectPath>().path();
    if (session == m_session && arguments.at(1).toString() == shortcutId())
        Q_EMIT activated();
}

#include "PortalGlobalShortcuts.moc"
