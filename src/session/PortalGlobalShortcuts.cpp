/*
 * Takes a combination through the desktop portal in a chain of asynchronous steps: Register where
 * needed, a version query, CreateSession and BindShortcuts, each started by the answer to the one
 * before. Method replies pass through call(), Response signals through request() and
 * PortalRequest. closeSession() raises m_generation and answers carrying an older number are
 * dropped, so a new bind() cuts off the previous chain wherever it stands. Errors meet in fail(),
 * which closes the session before it reports. Presses arrive outside the chain, in
 * handleActivated(), and count only for the open session.
 */
#include "session/PortalGlobalShortcuts.h"

#include "session/BusCall.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// A request's response when the user cancelled what the desktop asked.
constexpr uint kCancelledByTheUser = 1;

const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

// QtDBus has to know both types before a shortcut list can go into a message. The static
// initialiser runs once, however many objects are built.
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
    // With the unique name ":1.42" and the token "tilvane_2", the path ends in "1_42/tilvane_2".
    QString sender = bus.baseService();
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender + u'/' + token;
}

// Receives the Response signal of one portal request, once, or nothing within its time.
class PortalRequest : public QObject
{
    Q_OBJECT

public:
    // Called with the response and its results, or with nullopt when none came in time.
    using Handler = std::function<void(std::optional<uint>, const QVariantMap &)>;

    PortalRequest(QDBusConnection bus, QString service, Handler handler, int timeoutMs, QObject *parent)
        : QObject(parent)
        , m_bus(std::move(bus))
        , m_service(std::move(service))
        , m_handler(std::move(handler))
    {
        // The time runs from construction. When an answer comes first, m_done makes a late timeout
        // do nothing, and deleting this object cancels the timer.
        QTimer::singleShot(timeoutMs, this, [this] { answer(std::nullopt, {}); });
    }

    // May be called again with the path that the portal's reply names; if that is the predicted
    // path, nothing more is connected.
    bool listen(const QString &path)
    {
        if (m_paths.contains(path))
            return true;
        m_paths.append(path);
        return m_bus.connect(m_service, path, kRequestInterface, QStringLiteral("Response"), this,
            SLOT(respond(uint, QVariantMap)));
    }

    // Stops listening, without an answer.
    void finish()
    {
        m_done = true;
        for (const QString &path : std::as_const(m_paths))
            m_bus.disconnect(m_service, path, kRequestInterface, QStringLiteral("Response"), this,
                SLOT(respond(uint, QVariantMap)));
        // Deferred, because finish() can run inside respond(), while a signal is still being
        // delivered to this object.
        deleteLater();
    }

public Q_SLOTS:
    void respond(uint response, const QVariantMap &results) { answer(response, results); }

private:
    void answer(std::optional<uint> response, const QVariantMap &results)
    {
        if (m_done)
            return;
        // Before the handler, which may start the next request or close the session: a second
        // Response or the timeout must find m_done set by then.
        finish();
        m_handler(response, results);
    }

    QDBusConnection m_bus;
    QString m_service;
    Handler m_handler;
    QStringList m_paths;
    bool m_done = false;
};

} // namespace

// Writes one D-Bus structure, the id and then the property map. operator>> reads the fields in the
// same order, so the two have to change together.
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

bool PortalGlobalShortcuts::isSandboxed()
{
    return QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
}

PortalGlobalShortcuts::PortalGlobalShortcuts(const QString &appId, const QDBusConnection &bus,
    const QString &service, HotKeyTimeouts timeouts, bool sandboxed, QObject *parent)
    : HotKeyService(parent)
    , m_appId(appId)
    , m_bus(bus)
    , m_service(service)
    , m_timeouts(timeouts)
    , m_sandboxed(sandboxed)
    , m_watcher(new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForUnregistration, this))
{
    // Here rather than at the first binding, so the types are known before any message of this
    // object is built.
    registerTypes();
    // Taken as the whole message: QtDBus connects no slot whose parameters hold an object path.
    m_bus.connect(m_service, objectPath(), interfaceName(), QStringLiteral("Activated"), this,
        SLOT(handleActivated(QDBusMessage)));
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &PortalGlobalShortcuts::leftTheBus);
}

PortalGlobalShortcuts::~PortalGlobalShortcuts()
{
    closeSession();
}

void PortalGlobalShortcuts::bind(const std::optional<HotKeyCombination> &combination)
{
    m_wanted = combination;
    // Runs for every bind(), including nullopt, and gives back what was held. It resets m_engaged,
    // so that flag can be set only afterwards.
    closeSession();
    m_engaged = m_wanted.has_value();
    if (!m_wanted)
        return;
    if (m_appId.isEmpty() && !m_sandboxed) {
        // Answered from the event loop, as every other outcome.
        QMetaObject::invokeMethod(
            this,
            [this, generation = m_generation] {
                // Another bind() or a close before the event loop gets here has raised the
                // generation, and the failure is no longer due.
                if (generation == m_generation)
                    fail(QStringLiteral("the program has no application id to bind under"));
            },
            Qt::QueuedConnection);
        return;
    }
    registerApplication();
}

// The id is registered once per portal process: m_registered outlasts single bindings, and
// leftTheBus() clears it. In a sandbox the step is skipped, which is why bind() accepts an empty
// id there.
void PortalGlobalShortcuts::registerApplication()
{
    if (m_registered || m_sandboxed) {
        openSession();
        return;
    }
    // Before every other call of this connection: the portal takes the id only then.
    call(registryInterfaceName(), QStringLiteral("Register"), {m_appId, QVariantMap()},
        [this](const QDBusMessage &) {
            m_registered = true;
            openSession();
        });
}

void PortalGlobalShortcuts::openSession()
{
    // A portal without the interface answers the version with an error.
    call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
        {interfaceName(), QStringLiteral("version")}, [this](const QDBusMessage &) {
            // Session and request tokens share one counter and so never carry the same number:
            // from 0, the session becomes tilvane_session_1 and the CreateSession request
            // tilvane_2.
            const QString sessionToken = QStringLiteral("tilvane_session_%1").arg(++m_nextToken);
            const QVariantMap options {{QStringLiteral("session_handle_token"), sessionToken}};
            request(QStringLiteral("CreateSession"), {options}, m_timeouts.replyMs,
                [this](uint response, const QVariantMap &results) {
                    const QVariant handle = results.value(QStringLiteral("session_handle"));
                    // Its type is a string; some portals send an object path.
                    const QString session = handle.userType() == qMetaTypeId<QDBusObjectPath>()
                        ? handle.value<QDBusObjectPath>().path()
                        : handle.toString();
                    // A response of 0 without a handle fails as well, since BindShortcuts and
                    // Close both need the session's path.
                    if (response != 0 || session.isEmpty()) {
                        fail(QStringLiteral("the portal opened no session (response %1)").arg(response));
                        return;
                    }
                    // From here on closeSession() has a session to close and handleActivated()
                    // accepts its signals.
                    m_session = session;
                    bindShortcuts();
                });
        });
}

// m_wanted holds a value here: a bind() with nullopt raises the generation, which drops the
// answers that would lead to this point.
void PortalGlobalShortcuts::bindShortcuts()
{
    const PortalShortcut shortcut {shortcutId(),
        {{QStringLiteral("description"), description()},
            {QStringLiteral("preferred_trigger"), m_wanted->portalTrigger()}}};
    request(QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)),
            QVariant::fromValue(QList<PortalShortcut> {shortcut}), QString(), QVariantMap()},
        m_timeouts.bindingMs, [this](uint response, const QVariantMap &results) {
            m_bound.clear();
            // Ends in declined() alone, so fail() is not used. CreateSession draws no such line: a
            // response of 1 there ends in failed().
            if (response == kCancelledByTheUser) {
                closeSession();
                Q_EMIT declined();
                return;
            }
            if (response != 0) {
                fail(QStringLiteral("the portal bound nothing (response %1)").arg(response));
                return;
            }
            // The list arrives still marshalled and is decoded through operator>>. If it is
            // missing or of another type, m_bound stays empty and the check below fails the
            // binding.
            const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
            if (shortcuts.canConvert<QDBusArgument>())
                shortcuts.value<QDBusArgument>() >> m_bound;
            const bool ours = std::any_of(m_bound.cbegin(), m_bound.cend(),
                [](const PortalShortcut &bound) { return bound.id == shortcutId(); });
            if (!ours) {
                fail(QStringLiteral("the portal answered the binding without the shortcut"));
                return;
            }
            Q_EMIT held();
        });
}

// The common way out for bind(), fail(), a declined binding and the destructor. It resets
// everything but m_wanted and m_registered, and does no harm when nothing is open.
void PortalGlobalShortcuts::closeSession()
{
    // Answers still on their way belong to the binding closed here.
    ++m_generation;
    // Pending requests are children of this object. Finishing them disconnects their signals now
    // instead of leaving them to run into their timeouts.
    for (PortalRequest *pending : findChildren<PortalRequest *>(Qt::FindDirectChildrenOnly))
        pending->finish();
    m_bound.clear();
    m_engaged = false;
    if (m_session.isEmpty())
        return;
    // Sent without waiting for a reply, so neither a new binding nor the destructor is held up.
    m_bus.send(
        QDBusMessage::createMethodCall(m_service, m_session, kSessionInterface, QStringLiteral("Close")));
    m_session.clear();
}

// Closing comes first: a slot on failed() may call bind() at once, and a close after the signal
// would end that new binding.
void PortalGlobalShortcuts::fail(const QString &reason)
{
    closeSession();
    Q_EMIT failed(reason);
}

void PortalGlobalShortcuts::leftTheBus()
{
    // A portal that comes back is a new process, which has to be told the id again.
    m_registered = false;
    if (!m_engaged)
        return;
    // Its sessions went with it.
    m_session.clear();
    fail(QStringLiteral("the portal left the bus"));
}

void PortalGlobalShortcuts::call(
    const QString &interface, const QString &method, const QList<QVariant> &arguments, ReplyHandler handler)
{
    QDBusMessage message = QDBusMessage::createMethodCall(m_service, objectPath(), interface, method);
    message.setArguments(arguments);
    BusCall::send(m_bus, message, m_timeouts.replyMs, this,
        [this, method, generation = m_generation, handler = std::move(handler)](const QDBusMessage &reply) {
            // Comes before the error checks, so an error that belongs to a closed binding cannot
            // fail the one that followed it.
            if (generation != m_generation)
                return;
            // The order matters: an absent portal is told apart first, then a refused Register,
            // and other errors get the general text. The handler sees none of them.
            if (reply.errorName() == u"org.freedesktop.DBus.Error.ServiceUnknown") {
                fail(QStringLiteral("no desktop portal runs or can be started"));
                return;
            }
            if (reply.type() == QDBusMessage::ErrorMessage && method == u"Register") {
                fail(QStringLiteral("the portal cannot take the program's id (no %1, which "
                                    "xdg-desktop-portal has from 1.18 on): %2")
                         .arg(registryInterfaceName(), reply.errorMessage()));
                return;
            }
            if (reply.type() == QDBusMessage::ErrorMessage) {
                fail(QStringLiteral("the portal refused %1: %2").arg(method, reply.errorMessage()));
                return;
            }
            handler(reply);
        });
}

// The last entry of `arguments` has to be the options map: it is taken off, given the handle_token
// and put back. Any other type there would be replaced by a map holding just the token.
void PortalGlobalShortcuts::request(
    const QString &method, QList<QVariant> arguments, int timeoutMs, ResponseHandler handler)
{
    const QString token = QStringLiteral("tilvane_%1").arg(++m_nextToken);
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);

    const int generation = m_generation;
    auto *pending = new PortalRequest(
        m_bus, m_service,
        [this, generation, method, handler = std::move(handler)](
            std::optional<uint> response, const QVariantMap &results) {
            if (generation != m_generation)
                return;
            if (!response)
                fail(QStringLiteral("the portal did not answer %1").arg(method));
            else
                handler(*response, results);
        },
        timeoutMs, this);
    // Listening before the call: the answer may come before the call's own reply.
    pending->listen(requestPath(m_bus, token));

    // Two limits run side by side, replyMs for the call's own reply and timeoutMs for the
    // Response. An error reply fails the binding, and that also finishes `pending`.
    call(interfaceName(), method, arguments,
        [pending = QPointer<PortalRequest>(pending)](const QDBusMessage &reply) {
            // Portals older than the handle tokens put the request elsewhere.
            const QVariant handle = reply.arguments().value(0);
            // The Response may have come before this reply and the request may be deleted already,
            // hence the QPointer.
            if (pending && handle.canConvert<QDBusObjectPath>())
                pending->listen(handle.value<QDBusObjectPath>().path());
        });
}

void PortalGlobalShortcuts::handleActivated(const QDBusMessage &signal)
{
    // Activated(o session_handle, s shortcut_id, t timestamp, a{sv} options)
    const QList<QVariant> arguments = signal.arguments();
    // Without this check an argument that is no object path would give an empty path and equal an
    // empty m_session.
    if (arguments.size() < 2 || m_session.isEmpty())
        return;
    const QString session = arguments.at(0).value<QDBusObjectPath>().path();
    if (session == m_session && arguments.at(1).toString() == shortcutId())
        Q_EMIT activated();
}

#include "PortalGlobalShortcuts.moc"
