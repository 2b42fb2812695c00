#include "session/KGlobalAccelShortcut.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(kglobalaccelLog, "tilvane.hotkey.kglobalaccel")

// The service's setShortcut flags: make the keys the present ones, without looking for
// keys stored earlier.
constexpr uint kSetPresent = 2;
constexpr uint kNoAutoloading = 4;

} // namespace

bool KGlobalAccelShortcut::isOffered(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    if (bus.interface()->isServiceRegistered(serviceName()))
        return true;
    const QDBusReply<QStringList> activatable = bus.interface()->call(QStringLiteral("ListActivatableNames"));
    return activatable.isValid() && activatable.value().contains(serviceName());
}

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

KGlobalAccelShortcut::KGlobalAccelShortcut(const QString &appId, const QDBusConnection &bus, QObject *parent)
    : HotKeyService(parent)
    , m_appId(appId)
    , m_bus(bus)
{
    m_bus.connect(serviceName(), componentPath(m_appId), QStringLiteral("org.kde.kglobalaccel.Component"),
        QStringLiteral("globalShortcutPressed"), this, SLOT(handlePressed(QString, QString, qlonglong)));
}

QStringList KGlobalAccelShortcut::actionId() const
{
    return {m_appId, actionName(), QStringLiteral("Tilvane"), QStringLiteral("显示或隐藏Tilvane")};
}

void KGlobalAccelShortcut::bind(const std::optional<HotKeyCombination> &combination)
{
    const auto call = [this](const QString &method, const QList<QVariant> &arguments) {
        QDBusMessage message
            = QDBusMessage::createMethodCall(serviceName(), objectPath(), interfaceName(), method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, 3000);
        if (reply.type() == QDBusMessage::ErrorMessage)
            qCWarning(kglobalaccelLog) << "kglobalaccel refused" << method << reply.errorMessage();
    };
    if (!combination) {
        call(QStringLiteral("unregister"), {m_appId, actionName()});
        return;
    }
    call(QStringLiteral("doRegister"), {actionId()});
    call(QStringLiteral("setShortcut"),
        {actionId(), QVariant::fromValue(QList<int> {combination->qtKeyCode()}),
            kSetPresent | kNoAutoloading});
}

void KGlobalAccelShortcut::handlePressed(const QString &component, const QString &action, qlonglong)
{
    if (component == m_appId && action == actionName())
        Q_EMIT activated();
}
