/*
 * Binds the combination with two chained calls, doRegister and then setShortcut, the second sent
 * from the reply to the first. All calls go through call(), which drops replies of an older
 * m_generation or of a binding no longer engaged and turns errors into fail(). Presses come
 * separately, as a signal of the component connected once in the constructor.
 */
#include "session/KGlobalAccelShortcut.h"

#include "session/BusCall.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusServiceWatcher>

#include <utility>

namespace {

// The service's setShortcut flags: make the keys the present ones, without looking for
// keys stored earlier.
constexpr uint kSetPresent = 2;
constexpr uint kNoAutoloading = 4;

} // namespace

// "org.example.App-2" gives "/component/org_example_App_2". The loop works on UTF-16 units, so a
// character outside the basic plane becomes two underscores.
QString KGlobalAccelShortcut::componentPath(const QString &component)
{
    QString path = component;
    for (QChar &character : path) {
        const char16_t c = character.unicode();
        const bool kept
            = c == u'_' || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!kept)
            character = u'_';
    }
    return QStringLiteral("/component/") + path;
}

KGlobalAccelShortcut::KGlobalAccelShortcut(
    const QString &appId, const QDBusConnection &bus, HotKeyTimeouts timeouts, QObject *parent)
    : HotKeyService(parent)
    , m_appId(appId)
    , m_bus(bus)
    , m_timeouts(timeouts)
{
    // SLOT() names the signature as text: a change to the parameters of handlePressed() still
    // compiles, but the connection then fails at run time.
    m_bus.connect(serviceName(), componentPath(m_appId), QStringLiteral("org.kde.kglobalaccel.Component"),
        QStringLiteral("globalShortcutPressed"), this, SLOT(handlePressed(QString, QString, qlonglong)));
    auto *watcher
        = new QDBusServiceWatcher(serviceName(), m_bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, this, &KGlobalAccelShortcut::leftTheBus);
}

QStringList KGlobalAccelShortcut::actionId() const
{
    return {m_appId, actionName(), QStringLiteral("Tilvane"), QStringLiteral("显示或隐藏Tilvane")};
}

void KGlobalAccelShortcut::bind(const std::optional<HotKeyCombination> &combination)
{
    ++m_generation;
    // Set before the calls go out, since call() ignores replies while this is false. For nullopt
    // it stays false, so even an error reply to "unregister" is dropped without failed().
    m_engaged = combination.has_value();
    if (!combination) {
        call(QStringLiteral("unregister"), {m_appId, actionName()}, [](const QDBusMessage &) {});
        return;
    }
    const int key = combination->qtKeyCode();
    call(QStringLiteral("doRegister"), {actionId()}, [this, key](const QDBusMessage &) {
        call(QStringLiteral("setShortcut"),
            {actionId(), QVariant::fromValue(QList<int> {key}), kSetPresent | kNoAutoloading},
            [this, key](const QDBusMessage &reply) {
                // The keys the action holds now: none when another action holds the combination.
                if (!qdbus_cast<QList<int>>(reply.arguments().value(0)).contains(key)) {
                    fail(QStringLiteral("another shortcut holds the combination"));
                    return;
                }
                Q_EMIT held();
            });
    });
}

void KGlobalAccelShortcut::call(const QString &method, const QList<QVariant> &arguments,
    std::function<void(const QDBusMessage &)> handler)
{
    QDBusMessage message = BusCall::toRunningService(serviceName(), objectPath(), interfaceName(), method);
    message.setArguments(arguments);
    BusCall::send(m_bus, message, m_timeouts.replyMs, this,
        [this, method, generation = m_generation, handler = std::move(handler)](const QDBusMessage &reply) {
            // Checked before the errors, so that a late error from a replaced binding cannot fail
            // the present one.
            if (generation != m_generation || !m_engaged)
                return;
            // What the bus answers for a name nobody owns, when it is not to start one.
            if (reply.errorName() == u"org.freedesktop.DBus.Error.NameHasNoOwner"
                || reply.errorName() == u"org.freedesktop.DBus.Error.ServiceUnknown") {
                fail(QStringLiteral("kglobalaccel does not run"));
                return;
            }
            if (reply.type() == QDBusMessage::ErrorMessage) {
                fail(QStringLiteral("kglobalaccel refused %1: %2").arg(method, reply.errorMessage()));
                return;
            }
            handler(reply);
        });
}

// Raising the generation voids replies still due, so one binding cannot fail twice. The state is
// settled before the signal, because a slot may call bind() at once.
void KGlobalAccelShortcut::fail(const QString &reason)
{
    ++m_generation;
    m_engaged = false;
    Q_EMIT failed(reason);
}

void KGlobalAccelShortcut::leftTheBus()
{
    if (m_engaged)
        fail(QStringLiteral("kglobalaccel left the bus"));
}

// The signal covers the whole component, so the action has to be compared too.
void KGlobalAccelShortcut::handlePressed(const QString &component, const QString &action, qlonglong)
{
    if (component == m_appId && action == actionName())
        Q_EMIT activated();
}
