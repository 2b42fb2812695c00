#pragma once

#include "session/HotKeyService.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

// One shortcut as the GlobalShortcuts portal takes and lists it: its id and a dictionary
// ("description", "preferred_trigger"; "trigger_description" in answers). D-Bus type (sa{sv}).
struct PortalShortcut
{
    QString id;
    QVariantMap properties;

    friend bool operator==(const PortalShortcut &, const PortalShortcut &) = default;
};
Q_DECLARE_METATYPE(PortalShortcut)
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut);

// The hot key through the xdg-desktop-portal GlobalShortcuts interface (KDE Plasma, GNOME 48
// and later, Hyprland): a session of the portal holding one shortcut, "toggle-launcher",
// with the chosen combination as its preferred trigger, bound under the program's
// desktop-file id, so that the desktop shows it in its own shortcut settings and the user
// can change it there. A program outside a sandbox first makes that id known to the portal
// (org.freedesktop.host.portal.Registry, where offered); otherwise the portal would bind
// under an empty id.
//
// Every change of the combination closes the session and binds in a new one, since a
// portal binds a session's shortcuts once. The portal's Activated signal for the session's
// shortcut emits activated().
class PortalGlobalShortcuts : public HotKeyService
{
    Q_OBJECT

public:
    static QString serviceName() { return QStringLiteral("org.freedesktop.portal.Desktop"); }
    static QString objectPath() { return QStringLiteral("/org/freedesktop/portal/desktop"); }
    static QString interfaceName() { return QStringLiteral("org.freedesktop.portal.GlobalShortcuts"); }
    static QString registryInterfaceName() { return QStringLiteral("org.freedesktop.host.portal.Registry"); }
    static QString shortcutId() { return QStringLiteral("toggle-launcher"); }
    // What the desktop lists beside the shortcut.
    static QString description() { return QStringLiteral("显示或隐藏Tilvane"); }

    // Whether the portal named `service` on `bus` offers GlobalShortcuts (its version can be
    // read); waits at most `timeoutMs` for the answer.
    static bool isOffered(const QDBusConnection &bus = QDBusConnection::sessionBus(),
        const QString &service = serviceName(), int timeoutMs = 3000);

    // Binds under `appId` through the portal named `service` (tests put a fake elsewhere).
    explicit PortalGlobalShortcuts(const QString &appId,
        const QDBusConnection &bus = QDBusConnection::sessionBus(), const QString &service = serviceName(),
        QObject *parent = nullptr);
    // Closes the session: the shortcut goes with it.
    ~PortalGlobalShortcuts() override;

    void bind(const std::optional<HotKeyCombination> &combination) override;

    // The portal's session, empty while none is open.
    QString sessionHandle() const { return m_session; }
    // The shortcuts the portal answered the last binding with.
    QList<PortalShortcut> boundShortcuts() const { return m_bound; }

Q_SIGNALS:
    // The portal answered a binding (successfully or not; see boundShortcuts()).
    void bindingAnswered();

private Q_SLOTS:
    void handleActivated(const QDBusMessage &signal);

private:
    using ResponseHandler = std::function<void(uint response, const QVariantMap &results)>;

    void registerApplication();
    void openSession();
    void bindShortcuts();
    void closeSession();
    // Calls `method` with `arguments` (the options dictionary last, which gets the request's
    // token) and hands the request's Response to `handler` while `generation` is current.
    void request(const QString &method, QList<QVariant> arguments, ResponseHandler handler);

    QString m_appId;
    QDBusConnection m_bus;
    QString m_service;
    std::optional<HotKeyCombination> m_wanted;
    QString m_session;
    QList<PortalShortcut> m_bound;
    bool m_registered = false;
    int m_generation = 0;
    int m_nextToken = 0;
};
